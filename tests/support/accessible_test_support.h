#pragma once

// Reading and driving widgets the way an assistive tool does: through their accessible interfaces, by name.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QStringList>
#include <QTest>

// The names of the visible children.
inline QStringList accessibleChildNames(QAccessibleInterface* parent) {
    QStringList names;
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        QAccessibleInterface* child = parent->child(i);
        if (child && !child->state().invisible)
            names << child->text(QAccessible::Name);
    }
    return names;
}

// The first visible child with that name, or null.
inline QAccessibleInterface* accessibleChildNamed(QAccessibleInterface* parent, const QString& name) {
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        QAccessibleInterface* child = parent->child(i);
        if (child && !child->state().invisible && child->text(QAccessible::Name) == name)
            return child;
    }
    return nullptr;
}

// Searches the whole subtree, depth first.
inline QAccessibleInterface* accessibleDescendantNamed(QAccessibleInterface* root, const QString& name) {
    for (int i = 0; root && i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        if (!child || child->state().invisible)
            continue;
        if (child->text(QAccessible::Name) == name)
            return child;
        if (QAccessibleInterface* found = accessibleDescendantNamed(child, name))
            return found;
    }
    return nullptr;
}

// Runs an action of `control`, failing the test when it does not offer it.
inline bool runAccessibleAction(QAccessibleInterface* control,
                                const QString& action = QAccessibleActionInterface::pressAction()) {
    if (!control || !control->actionInterface() ||
        !control->actionInterface()->actionNames().contains(action))
        return false;
    control->actionInterface()->doAction(action);
    return true;
}
