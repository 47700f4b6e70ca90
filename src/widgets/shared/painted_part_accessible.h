#pragma once

// What screen readers see of the parts a widget paints itself (a card's buttons and tag badges, the
// preview's task boxes and pictures, the sidebar's entries): each part has an interface of its own, with
// its name, state and place, and the action a click on it would take.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

// How a painted part looks to an assistive tool right now.
struct PaintedPart final {
    QAccessible::Role role = QAccessible::Button;
    QString name;
    QString description;
    QRect rect; // in the owner widget's coordinates; empty while it is not on screen
    bool checkable = false;
    bool checked = false;
    bool selectable = false;
    bool selected = false;
    bool focused = false;
};

// One painted part, child of another interface (the owner's, or another part's). `describe` answers
// nothing once the part is gone (its note deleted, its task box no longer in the preview); `act` does what
// a click on it does. A checkable part offers the toggle action as well as the press action.
class PaintedPartAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    using Describe = std::function<std::optional<PaintedPart>()>;
    using Act = std::function<void()>;

    PaintedPartAccessible(QWidget* owner, QAccessible::Id parent, Describe describe, Act act);
    ~PaintedPartAccessible() override;

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    QAccessible::Id id() const { return QAccessible::uniqueId(const_cast<PaintedPartAccessible*>(this)); }
    QWidget* owner() const { return m_owner; }

protected:
    // The part's children, kept by the part and registered with the accessibility cache; subclasses fill
    // them in (ids, so that a child deleted by the cache is never used).
    virtual void updateChildren() const {}
    mutable QList<QAccessible::Id> m_children;

private:
    QPointer<QWidget> m_owner;
    QAccessible::Id m_parent;
    Describe m_describe;
    Act m_act;
};

// Registers an interface with the accessibility cache and answers its id.
QAccessible::Id registerPaintedPart(PaintedPartAccessible* part);
// Deletes registered interfaces that still exist.
void deletePaintedParts(const QList<QAccessible::Id>& ids);

// Makes the interface of objects of the class named `className` (its exact class, as its Q_OBJECT names
// it) with `make`, in place of the one Qt would give it; a maker that answers null leaves the object to Qt.
// Widgets register their class when they are made, before anything asks for their interface; registering
// again does nothing.
using AccessibleMaker = QAccessibleInterface* (*)(QObject* object);
void registerAccessibleMaker(const char* className, AccessibleMaker make);
