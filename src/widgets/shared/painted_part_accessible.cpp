/*
 * Gives assistive tools interfaces for things that are painted and have no widget of their own. An
 * interface stores callbacks, not data: text, place, role and state call m_describe afresh, so the
 * answers follow the present content, and an empty answer makes the part invalid. Children are
 * held as ids in Qt's accessibility cache and looked up when needed. Separately, widget classes
 * register makers under their class name, and one factory installed in Qt tries these.
 */
#include "widgets/shared/painted_part_accessible.h"

#include <QHash>
#include <QWindow>

namespace {

QMultiHash<QString, AccessibleMaker>& makers() {
    static QMultiHash<QString, AccessibleMaker> all;
    return all;
}

QAccessibleInterface* zeltrovaAccessibleFactory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    // Entries with equal keys lie next to one another in a QMultiHash, so the loop can stop at the
    // first different key.
    for (auto it = makers().constFind(className); it != makers().cend() && it.key() == className; ++it) {
        if (QAccessibleInterface* made = (*it)(object))
            return made;
    }
    return nullptr;
}

} // namespace

void registerAccessibleMaker(const char* className, AccessibleMaker make) {
    const QString name = QString::fromLatin1(className);
    // A QMultiHash would store the same pair twice, so this check keeps repeated registration from
    // growing the table.
    if (!makers().contains(name, make))
        makers().insert(name, make);
    // Qt keeps one entry per factory function.
    QAccessible::installFactory(zeltrovaAccessibleFactory);
}

QAccessible::Id registerPaintedPart(PaintedPartAccessible* part) {
    return QAccessible::registerAccessibleInterface(part);
}

void deletePaintedParts(const QList<QAccessible::Id>& ids) {
    for (QAccessible::Id id : ids) {
        // An id whose interface has already left the cache gives null and is skipped.
        if (QAccessible::accessibleInterface(id))
            QAccessible::deleteAccessibleInterface(id);
    }
}

PaintedPartAccessible::PaintedPartAccessible(QWidget* owner, QAccessible::Id parent, Describe describe,
                                             Act act)
    : m_owner(owner), m_parent(parent), m_describe(std::move(describe)), m_act(std::move(act)) {}

// Deleting a child runs this same destructor for its own children, so the whole subtree leaves the
// cache with its root.
PaintedPartAccessible::~PaintedPartAccessible() {
    deletePaintedParts(m_children);
}

bool PaintedPartAccessible::isValid() const {
    // The owner is tested first, so m_describe is not called here once the widget is deleted.
    return m_owner && m_describe().has_value();
}

QWindow* PaintedPartAccessible::window() const {
    return m_owner ? m_owner->window()->windowHandle() : nullptr;
}

QAccessibleInterface* PaintedPartAccessible::parent() const {
    return QAccessible::accessibleInterface(m_parent);
}

QAccessibleInterface* PaintedPartAccessible::child(int index) const {
    updateChildren();
    return index >= 0 && index < m_children.size() ? QAccessible::accessibleInterface(m_children[index])
                                                   : nullptr;
}

int PaintedPartAccessible::childCount() const {
    updateChildren();
    return int(m_children.size());
}

int PaintedPartAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child)
        return -1;
    updateChildren();
    // Only ids are stored, so the interface is compared by its id; one that is not among the
    // children gives -1.
    return int(m_children.indexOf(QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child))));
}

QAccessibleInterface* PaintedPartAccessible::childAt(int x, int y) const {
    // childCount() and child() both refresh the children, so the list may change between steps; a
    // part lost meanwhile comes back as null and is passed over.
    for (int i = 0; i < childCount(); ++i) {
        QAccessibleInterface* part = child(i);
        if (part && part->rect().contains(x, y))
            return part;
    }
    return nullptr;
}

QString PaintedPartAccessible::text(QAccessible::Text t) const {
    const auto part = m_describe();
    if (!part)
        return {};
    switch (t) {
    case QAccessible::Name:
        return part->name;
    case QAccessible::Description:
        return part->description;
    default:
        return {};
    }
}

QRect PaintedPartAccessible::rect() const {
    const auto part = m_describe();
    if (!part || !m_owner || part->rect.isEmpty())
        return {};
    // Accessibility works in screen coordinates: a part at (10, 5) in an owner whose corner is at
    // (300, 200) on screen is reported at (310, 205).
    return QRect(m_owner->mapToGlobal(part->rect.topLeft()), part->rect.size());
}

QAccessible::Role PaintedPartAccessible::role() const {
    const auto part = m_describe();
    return part ? part->role : QAccessible::NoRole;
}

QAccessible::State PaintedPartAccessible::state() const {
    QAccessible::State state;
    const auto part = m_describe();
    if (!part || !m_owner) {
        state.invalid = true;
        return state;
    }
    // A part lying wholly outside the owner's rectangle is offscreen only; with an empty rectangle
    // or a hidden owner it is invisible too.
    if (!m_owner->isVisible() || part->rect.isEmpty() || !m_owner->rect().intersects(part->rect)) {
        state.invisible = part->rect.isEmpty() || !m_owner->isVisible();
        state.offscreen = true;
    }
    state.disabled = !m_owner->isEnabled();
    state.checkable = part->checkable;
    state.checked = part->checked;
    state.selectable = part->selectable;
    state.selected = part->selected;
    state.focusable = part->selectable;
    state.focused = part->focused;
    return state;
}

void* PaintedPartAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast moves the pointer to the second base class. A plain this turned into void* would
    // point at the wrong base.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList PaintedPartAccessible::actionNames() const {
    const auto part = m_describe();
    if (!part || !m_act || !m_owner || !m_owner->isEnabled())
        return {};
    // Both names lead to the same m_act; toggle comes first for parts that can be checked.
    if (part->checkable)
        return {toggleAction(), pressAction()};
    return {pressAction()};
}

void PaintedPartAccessible::doAction(const QString& actionName) {
    // Asking actionNames() repeats its tests for a present part, a callback and an enabled owner,
    // so a request that comes too late does nothing.
    if (actionNames().contains(actionName))
        m_act();
}
