/*
 * Shows short messages in a bar at the bottom of a window, one at a time. showToast() presents a
 * toast at once or queues it; the timer, the action button and hideCurrentToast() end it through
 * dismiss(), which brings up the next in the queue. The bar's own hidden state is the record of
 * whether a toast is showing, so it must be shown and hidden only through present() and dismiss().
 */
#include "widgets/shared/toast_host.h"

#include "theme/app_fonts.h"
#include "theme/tamsel_colors.h"
#include "theme/tamsel_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int kBottomMargin = 24;
constexpr int kMinWidth = 200;
constexpr int kMaxWidth = 560;
constexpr int kMinHeight = 44;
const char* const kHostName = "toastHost";

} // namespace

ToastHost* ToastHost::of(QWidget* widget) {
    QWidget* window = widget->window();
    // Looking only at direct children keeps the host of a child dialog from being found in place
    // of this window's own.
    if (auto* host = window->findChild<ToastHost*>(QLatin1String(kHostName), Qt::FindDirectChildrenOnly))
        return host;
    return new ToastHost(window);
}

ToastHost::ToastHost(QWidget* window)
    : QWidget(window), m_text(new QLabel(this)), m_action(new QPushButton(this)), m_timer(new QTimer(this)) {
    setObjectName(QLatin1String(kHostName));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_StyledBackground, false);
    m_text->setObjectName(QStringLiteral("toastText"));
    m_text->setFont(AppFonts::inter(13, 500));
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    m_action->setObjectName(QStringLiteral("toastAction"));
    m_action->setFlat(true);
    m_action->setCursor(Qt::PointingHandCursor);
    m_action->setFocusPolicy(Qt::NoFocus);
    m_action->setFont(AppFonts::inter(13, 600));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 10, 10);
    layout->setSpacing(12);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_action);

    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ToastHost::dismiss);
    connect(m_action, &QPushButton::clicked, this, [this] {
        // dismiss() clears m_currentAction and may present the next toast, so the callback is
        // copied first. It runs last, so a toast it shows appears at once if none was queued.
        auto action = m_currentAction;
        dismiss();
        if (action)
            action();
    });
    window->installEventFilter(this);
    // Without an explicit hide() the bar would appear along with the window, and isShowing() could
    // be true with no toast.
    hide();
    restyle();
}

void ToastHost::showToast(Toast toast) {
    if (isShowing()) {
        m_queue.append(std::move(toast));
        return;
    }
    present(std::move(toast));
}

void ToastHost::hideCurrentToast() {
    if (isShowing())
        dismiss();
}

bool ToastHost::isShowing() const {
    // isHidden() asks about the bar itself, so a toast still counts as showing while its window is
    // hidden.
    return !isHidden();
}

QString ToastHost::currentText() const {
    return isShowing() ? m_text->text() : QString();
}

void ToastHost::present(Toast toast) {
    m_text->setText(toast.text);
    m_text->setAccessibleName(toast.text);
    m_currentAction = toast.action;
    m_action->setText(toast.actionLabel);
    m_action->setAccessibleName(toast.actionLabel);
    m_action->setVisible(!toast.actionLabel.isEmpty());
    if (toast.actionColor != m_actionColor) {
        m_actionColor = toast.actionColor;
        restyle();
    }
    show();
    // place() measures the text and checks whether the button is visible, so it must come after
    // both are set.
    place();
    raise();
    m_timer->start(toast.durationMs);
    emit toastShown(toast.text);
}

void ToastHost::dismiss() {
    // An early dismissal must stop the timer, or its timeout would later dismiss again.
    m_timer->stop();
    m_currentAction = nullptr;
    hide();
    emit toastHidden();
    if (!m_queue.isEmpty())
        present(m_queue.takeFirst());
}

void ToastHost::place() {
    const QWidget* window = parentWidget();
    const QMargins margins = layout()->contentsMargins();
    // As wide as the message on one line needs, within the window; longer messages wrap.
    int natural =
        m_text->fontMetrics().horizontalAdvance(m_text->text()) + margins.left() + margins.right() + 2;
    if (m_action->isVisibleTo(this))
        natural += layout()->spacing() + m_action->sizeHint().width();
    const int available = qMax(0, window->width() - 48);
    // In a window 400 wide, 352 is available, so a message needing 700 is bounded to 560 and then
    // to 352. The window has the last word: at 200 wide the bar gets 152, below kMinWidth.
    const int width = qMin(available, qBound(kMinWidth, natural, kMaxWidth));
    const int wrapped = heightForWidth(width);
    // heightForWidth() is negative when the layout's height does not depend on its width; the size
    // hint then stands in.
    const int height = qMax(kMinHeight, wrapped > 0 ? wrapped : sizeHint().height());
    setGeometry((window->width() - width) / 2, window->height() - kBottomMargin - height, width, height);
}

void ToastHost::restyle() {
    const bool dark = TamselTheme::of(parentWidget()).dark;
    QPalette text = m_text->palette();
    text.setColor(QPalette::WindowText, TamselColors::toastText.color(dark));
    m_text->setPalette(text);
    const QColor actionColor =
        m_actionColor ? QColor::fromRgba(*m_actionColor) : TamselTheme::of(parentWidget()).accent();
    QPalette action = m_action->palette();
    action.setColor(QPalette::ButtonText, actionColor);
    m_action->setPalette(action);
    m_action->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 6px 10px; color: %1; }")
                                .arg(actionColor.name()));
    update();
}

void ToastHost::paintEvent(QPaintEvent*) {
    const bool dark = TamselTheme::of(this).dark;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(dark ? QPen(QColor::fromRgba(TamselPalette::dark().keyBadgeBorder), 1) : Qt::NoPen);
    painter.setBrush(TamselColors::toastFill.color(dark));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

void ToastHost::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

bool ToastHost::eventFilter(QObject* watched, QEvent* event) {
    // A hidden bar is left alone, as present() places it afresh for the next toast.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isShowing())
        place();
    return QWidget::eventFilter(watched, event);
}
