/*
 * Covers a window with a child widget that dims it and holds a panel, and keeps mouse and key
 * input from reaching what lies below. open() shows the cover, moves the focus into the panel and
 * calls the hook; dismiss() hides it, gives the focus back and emits closed() before scheduling
 * deletion. place() does the geometry and runs again when the window is resized, the panel's
 * layout asks for room or updatePlacement() is called. These paths check m_open, so a closed
 * dialog is neither placed nor dismissed again.
 */
#include "widgets/shared/modal_dialog.h"

#include "theme/tamsel_theme.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>

namespace {

// A function-local static, so the hook is built on first use and shared by all dialogs.
ModalDialog::OpenHook& openHook() {
    static ModalDialog::OpenHook hook;
    return hook;
}

} // namespace

ModalDialog::ModalDialog(QWidget* anyWidgetInWindow)
    : QWidget(anyWidgetInWindow->window()), m_panel(new QFrame(this)) {
    setObjectName(QStringLiteral("modalBarrier"));
    // Without this, mouse events the barrier leaves unaccepted would travel on to the window it
    // covers.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::NoFocus);
    m_panel->setObjectName(QStringLiteral("dialogPanel"));
    m_panel->setAutoFillBackground(false);
    // A child widget is not resized along with its parent, so the dialog watches the window's
    // resizes through eventFilter().
    parentWidget()->installEventFilter(this);
    hide();
    restyle();
}

ModalDialog::~ModalDialog() = default;

void ModalDialog::setOpenHook(OpenHook hook) {
    openHook() = std::move(hook);
}

ModalDialog* ModalDialog::openIn(const QWidget* widget) {
    if (!widget)
        return nullptr;
    // Direct children are enough, because the constructor makes each dialog a child of the window
    // itself.
    const auto dialogs = widget->window()->findChildren<ModalDialog*>(Qt::FindDirectChildrenOnly);
    for (ModalDialog* dialog : dialogs) {
        if (dialog->isOpen())
            return dialog;
    }
    return nullptr;
}

void ModalDialog::open() {
    if (m_open)
        return;
    m_open = true;
    // Must be read before the panel takes the focus below. The QPointer turns null if that widget
    // is deleted meanwhile, and dismiss() then leaves the focus alone.
    m_previousFocus = QApplication::focusWidget();
    place();
    show();
    raise();
    // The first control of the panel that takes keyboard focus, else the panel itself.
    // Handed out, not reached by Tab: controls that ring keyboard focus stay plain.
    m_panel->setFocus(Qt::PopupFocusReason);
    moveFocus(true, Qt::PopupFocusReason);
    if (openHook())
        openHook()(this);
}

void ModalDialog::dismiss() {
    if (!m_open)
        return;
    // Cleared before anything else, so that a handler of closed() or of the focus change that
    // calls dismiss() again returns at once.
    m_open = false;
    hide();
    if (m_previousFocus)
        m_previousFocus->setFocus(Qt::PopupFocusReason);
    emit closed();
    deleteLater();
}

void ModalDialog::updatePlacement() {
    if (!m_open)
        return;
    // Nested layouts keep their size hints until the panel's layout is activated again.
    if (m_panel->layout()) {
        m_panel->layout()->invalidate();
        m_panel->layout()->activate();
    }
    place();
}

bool ModalDialog::event(QEvent* event) {
    // The panel's layout asks its parent, the barrier, for room whenever the size it wants changed (an
    // error line shown, a field revealed): the panel grows or shrinks with its content, within the window.
    if (event->type() == QEvent::LayoutRequest && m_open)
        place();
    return QWidget::event(event);
}

void ModalDialog::place() {
    setGeometry(parentWidget()->rect());
    const int top = m_panelTop >= 0 ? m_panelTop : m_windowMargin;
    // With the default margin of 24, an 800 x 600 window leaves 752 x 552; with a panel top of 100
    // the height left is 600 - 124 = 476.
    const QSize available = size() - QSize(2 * m_windowMargin, top + m_windowMargin);
    QSize wanted = m_panelSize.isValid()  ? m_panelSize
                   : m_panel->layout() ? m_panel->layout()->sizeHint()
                                       : m_panel->sizeHint();
    if (m_panel->minimumWidth() > 0 || m_panel->minimumHeight() > 0)
        wanted = wanted.expandedTo(m_panel->minimumSize());
    // The window's room caps a size given by setPanelSize() as well as the layout's wish. In a
    // window smaller than its margins the room is negative, and expandedTo() turns that into 0.
    wanted = wanted.boundedTo(m_panel->maximumSize()).boundedTo(available.expandedTo(QSize(0, 0)));
    // Wrapping content grows taller as it gets narrower, so the height is asked again for the
    // width just settled. This can exceed the height given by setPanelSize(), but not the window's
    // room.
    if (m_panel->layout() && m_panel->layout()->hasHeightForWidth())
        wanted.setHeight(qMin(available.height(),
                              qMax(wanted.height(), m_panel->layout()->heightForWidth(wanted.width()))));
    // Centred, a panel 200 high in a barrier 600 high starts at y = 200.
    const int y = m_panelTop >= 0 ? m_panelTop : (height() - wanted.height()) / 2;
    m_panel->setGeometry(QRect(QPoint((width() - wanted.width()) / 2, y), wanted));
}

void ModalDialog::restyle() {
    const TamselThemeData& theme = TamselTheme::of(parentWidget());
    // The selector names the panel, so frames inside it do not inherit its border and background.
    m_panel->setStyleSheet(QStringLiteral("QFrame#dialogPanel { background-color: %1; border: 1px solid %2; "
                                          "border-radius: %3px; }")
                               .arg(QColor::fromRgba(theme.dialogBackground).name(),
                                    QColor::fromRgba(theme.dialogBorder).name())
                               .arg(theme.dialogRadius));
    update();
}

void ModalDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 138)); // black at 54 %
}

void ModalDialog::mousePressEvent(QMouseEvent* event) {
    // Presses that the panel's content ignores also arrive here, so the position has to be tested
    // before closing.
    if (m_dismissible && !m_panel->geometry().contains(event->position().toPoint()))
        dismiss();
    event->accept();
}

void ModalDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_dismissible)
            dismiss();
        event->accept();
        return;
    }
    // Keys the panel did not use stop here instead of reaching the window below.
    event->accept();
}

bool ModalDialog::focusNextPrevChild(bool next) {
    moveFocus(next, next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // A focused child passes its Tab request up through its parents, so it ends here. Answering
    // true tells Qt the key was handled, even if no other control was found.
    return true;
}

void ModalDialog::moveFocus(bool next, Qt::FocusReason reason) {
    // Tab cycles through the panel's controls only.
    QWidget* current = window()->focusWidget();
    // Focus outside the panel counts as being on the panel, so the next step leads into it.
    if (!current || (current != m_panel && !m_panel->isAncestorOf(current)))
        current = m_panel;
    QWidget* candidate = current;
    // The focus chain is a ring through the whole window: the walk skips widgets outside the panel
    // and ends when it is back at its start, or after 1000 steps. With no other candidate the
    // focus stays where it is.
    for (int guard = 0; guard < 1000; ++guard) {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (!candidate || candidate == current)
            break;
        if (m_panel->isAncestorOf(candidate) && (candidate->focusPolicy() & Qt::TabFocus) &&
            candidate->isVisibleTo(m_panel) && candidate->isEnabled()) {
            candidate->setFocus(reason);
            return;
        }
    }
}

bool ModalDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_open)
        place();
    return QWidget::eventFilter(watched, event);
}

void ModalDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}
