#include "shortcuts/shortcut_dispatcher.h"

#include <QApplication>
#include <QKeyEvent>

ShortcutDispatcher::ShortcutDispatcher(QWidget* scope) : QObject(scope), m_scope(scope) {
    // Application-wide, so the keys are seen before the focused text field takes them.
    qApp->installEventFilter(this);
}

ShortcutDispatcher::~ShortcutDispatcher() {
    qApp->removeEventFilter(this);
}

bool ShortcutDispatcher::inScope(QObject* receiver) const {
    if (!m_scope || !receiver->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(receiver);
    if (widget->window() != m_scope->window())
        return false;
    // Keys reach the window itself when nothing inside it has the focus.
    if (widget != m_scope && widget != m_scope->window() && !m_scope->isAncestorOf(widget))
        return false;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    return !(m_blocked && m_blocked());
}

bool ShortcutDispatcher::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const KeyBinding* binding = matchKeyBinding(key->key(), key->modifiers());
    if (!binding || !m_actions[binding->intent.index()] || !inScope(watched))
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Claim the keys as a plain key press so no other shortcut of the application takes them first.
        event->accept();
        return true;
    }
    event->accept();
    m_actions[binding->intent.index()](binding->intent);
    return true;
}
