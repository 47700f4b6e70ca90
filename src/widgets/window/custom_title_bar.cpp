/*
 * Draws the window's own title bar and turns clicks and drags on it into window moves, state
 * changes and signals. The left part handles the pointer itself: it asks the window system to move
 * the window and moves it by hand if that is declined. Maximising follows the same pattern, with a
 * delayed fallback that fills the screen by hand. Each change of focus mode, maximised state,
 * language or palette ends in rebuild(), which derives the look of the child widgets from the
 * current state. The window is watched through an event filter, so the maximise button also
 * follows changes made elsewhere.
 */
#include "widgets/window/custom_title_bar.h"

#include "config/app_config.h"
#include "providers/locale_texts.h"
#include "theme/app_fonts.h"
#include "theme/color_blend.h"
#include "theme/tamsel_theme.h"
#include "widgets/shared/tamsel_glyph.h"
#include "widgets/shared/tamsel_icon_button.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int kIconSize = 14;
// Used for the maximise button; the other buttons use kIconSize.
constexpr int kWindowIconSize = 13;
// Pointer travel that turns a press on the drag area into a window drag.
constexpr int kDragSlop = 2;
// How long a window manager gets to carry out a maximise or restore before the bar does it itself.
constexpr int kWindowManagerGraceMs = 250;

} // namespace

// The left part of the bar: presses and moves here drag the window, a double-click maximises or restores.
class TitleBarDragArea final : public QWidget {
public:
    // The class stays outside the unnamed namespace because the header's friend declaration names
    // it, and that friendship is what lets it call the bar's private toggleMaximized() and
    // isWindowMaximized().
    explicit TitleBarDragArea(CustomTitleBar* bar) : QWidget(bar), m_bar(bar) {
        setObjectName(QStringLiteral("titleBarDragArea"));
    }

protected:
    // Only arms a drag. Nothing moves until the pointer has travelled kDragSlop, so a plain click
    // or the first half of a double-click leaves the window where it is.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        m_pressed = true;
        m_moving = false;
        m_manual = false;
        m_pressGlobal = event->globalPosition().toPoint();
        // Distance from the window's corner to the pointer, kept constant during a manual drag.
        // With the window at (100, 50) and a press at (300, 60) it is (200, 10); a pointer at
        // (310, 70) then puts the window at (110, 60).
        m_grabOffset = m_pressGlobal - window()->geometry().topLeft();
        event->accept();
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (!m_pressed || !(event->buttons() & Qt::LeftButton))
            return QWidget::mouseMoveEvent(event);
        const QPoint global = event->globalPosition().toPoint();
        if (!m_moving) {
            // Manhattan length adds both axes: a travel of (1, 0) gives 1 and is ignored, while
            // (1, 1) gives 2 and starts the drag.
            if ((global - m_pressGlobal).manhattanLength() < kDragSlop)
                return;
            // Set before the request, so the window system is asked once per drag and later moves
            // go straight to the manual branch below.
            m_moving = true;
            QWindow* handle = window()->windowHandle();
            // Without a window manager (bare X server, offscreen) the request is declined: move by hand.
            m_manual = !(handle && handle->startSystemMove());
            if (m_manual && m_bar->isWindowMaximized()) {
                // Leave the maximised state under the pointer, keeping the grab point's relative place.
                const qreal ratio = qreal(m_grabOffset.x()) / qMax(1, window()->width());
                // The window must be restored before its width is read again. A grab at x = 960 in
                // a window 1920 wide has the ratio 0.5; restored to a width of 800, the offset
                // becomes 400. The vertical offset needs no scaling, as the bar's height is fixed.
                m_bar->toggleMaximized();
                m_grabOffset.setX(qRound(ratio * window()->width()));
            }
        }
        if (m_manual)
            window()->move(global - m_grabOffset);
        event->accept();
    }

    // The button is not checked, so the release of another button ends the drag too.
    void mouseReleaseEvent(QMouseEvent* event) override {
        m_pressed = false;
        m_moving = false;
        m_manual = false;
        QWidget::mouseReleaseEvent(event);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return QWidget::mouseDoubleClickEvent(event);
        // Qt sends the second press as this event and not as mousePressEvent. Clearing the flag
        // also covers a first release that did not arrive here, so moving with the button still
        // held does not drag the window just toggled.
        m_pressed = false;
        m_bar->toggleMaximized();
        event->accept();
    }

private:
    CustomTitleBar* m_bar;
    bool m_pressed = false;
    bool m_moving = false;
    // Has a meaning only while m_moving is set: true when the window system declined the move and
    // each pointer event has to place the window.
    bool m_manual = false;
    QPoint m_pressGlobal;
    QPoint m_grabOffset;
};

// Members are initialised in the order the header declares them. m_dragArea has to stay ahead of
// the mark, name and badge there, because it is passed to them as their parent.
CustomTitleBar::CustomTitleBar(const LocaleTexts* locale, QWidget* parent)
    : QWidget(parent), m_locale(locale), m_dragArea(new TitleBarDragArea(this)),
      m_mark(new TamselGlyph(MaterialIcon::appMark, 16, m_dragArea)), m_name(new QLabel(m_dragArea)),
      m_zenBadge(new QLabel(m_dragArea)),
      m_focusButton(new TamselIconButton(MaterialIcon::visibilityOff, kIconSize, this)),
      m_helpButton(new TamselIconButton(MaterialIcon::helpOutline, kIconSize, this)),
      m_settingsButton(new TamselIconButton(MaterialIcon::settings, kIconSize, this)),
      m_separator(new QWidget(this)),
      m_minimizeButton(new TamselIconButton(MaterialIcon::minimize, kIconSize, this)),
      m_maximizeButton(new TamselIconButton(MaterialIcon::cropSquare, kWindowIconSize, this)),
      m_closeButton(new TamselIconButton(MaterialIcon::close, kIconSize, this)) {
    setObjectName(QStringLiteral("titleBar"));
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_mark->setObjectName(QStringLiteral("appMark"));
    m_name->setObjectName(QStringLiteral("appName"));
    m_name->setText(AppConfig::appName);
    QFont nameFont = AppFonts::inter(12, 600);
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
    m_name->setFont(nameFont);
    m_zenBadge->setObjectName(QStringLiteral("zenBadge"));
    m_zenBadge->setFont(AppFonts::inter(10, 700));
    m_zenBadge->hide();

    auto* left = new QHBoxLayout(m_dragArea);
    left->setContentsMargins(12, 0, 0, 0);
    left->setSpacing(0);
    left->addWidget(m_mark, 0, Qt::AlignVCenter);
    left->addSpacing(8);
    left->addWidget(m_name, 0, Qt::AlignVCenter);
    left->addSpacing(10);
    left->addWidget(m_zenBadge, 0, Qt::AlignVCenter);
    left->addStretch(1);

    m_focusButton->setObjectName(QStringLiteral("focusModeButton"));
    m_helpButton->setObjectName(QStringLiteral("helpButton"));
    m_settingsButton->setObjectName(QStringLiteral("settingsButton"));
    m_minimizeButton->setObjectName(QStringLiteral("minimizeButton"));
    m_maximizeButton->setObjectName(QStringLiteral("maximizeButton"));
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_separator->setObjectName(QStringLiteral("titleBarSeparator"));
    m_separator->setFixedSize(1, 14);
    // The separator is a bare widget with no painting of its own; it shows up because its
    // background is filled with the Window colour that rebuild() puts in its palette.
    m_separator->setAutoFillBackground(true);

    // Window buttons keep their English tooltips in every language.
    m_minimizeButton->setTooltipText(QStringLiteral("Minimize"));
    m_closeButton->setTooltipText(QStringLiteral("Close"));
    m_closeButton->setColor(QColor::fromRgba(TamselPalette::destructiveRed));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 4, 0);
    row->setSpacing(0);
    // The drag area is the one item with a stretch factor, so it takes the spare width and the
    // buttons stay at the right end.
    row->addWidget(m_dragArea, 1);
    for (QWidget* button : {m_focusButton, m_helpButton, m_settingsButton})
        row->addWidget(button, 0, Qt::AlignVCenter);
    row->addSpacing(8);
    row->addWidget(m_separator, 0, Qt::AlignVCenter);
    row->addSpacing(8);
    for (QWidget* button : {m_minimizeButton, m_maximizeButton, m_closeButton})
        row->addWidget(button, 0, Qt::AlignVCenter);

    connect(m_focusButton, &QAbstractButton::clicked, this, &CustomTitleBar::toggleFocusModeRequested);
    connect(m_helpButton, &QAbstractButton::clicked, this, &CustomTitleBar::showHelpRequested);
    connect(m_settingsButton, &QAbstractButton::clicked, this, &CustomTitleBar::showSettingsRequested);
    // window() is looked up at the click and not captured here, since the bar may be placed in its
    // final window after construction.
    connect(m_minimizeButton, &QAbstractButton::clicked, this, [this] { window()->showMinimized(); });
    connect(m_maximizeButton, &QAbstractButton::clicked, this, &CustomTitleBar::toggleMaximized);
    connect(m_closeButton, &QAbstractButton::clicked, this, [this] { window()->close(); });
    // Without a locale there is no language change to follow; rebuild() then leaves the badge
    // empty and those three tooltips unset.
    if (m_locale)
        connect(m_locale->change(), &LocaleChange::changed, this, &CustomTitleBar::rebuild);

    // Runs last because it touches nearly all the children created above.
    rebuild();
}

void CustomTitleBar::setFocusMode(bool on) {
    if (m_focusMode == on)
        return;
    m_focusMode = on;
    rebuild();
}

void CustomTitleBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Follow maximising done by the window system too (a double-click on a screen edge, a key of the
    // desktop), not only through this bar.
    if (m_watchedWindow != window()) {
        // The bar may have been moved to another window since it was last shown. The pointer is
        // null on the first show, and also when the old window has been destroyed.
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
    // Catches a state that changed before the filter was installed or while the bar was hidden.
    checkMaximizedState();
}

// Observes and does not consume: the event goes on to the window. Moves and resizes count only
// while the window is filled by hand, as the window system then has no maximised state to report a
// change of.
bool CustomTitleBar::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == m_watchedWindow &&
        (type == QEvent::WindowStateChange ||
         (m_maximizedByHand && (type == QEvent::Move || type == QEvent::Resize))))
        checkMaximizedState();
    return QWidget::eventFilter(watched, event);
}

void CustomTitleBar::checkMaximizedState() {
    // A window filled by hand stops counting as maximised once it is moved or resized.
    if (m_maximizedByHand && window()->screen() &&
        window()->geometry() != window()->screen()->availableGeometry())
        m_maximizedByHand = false;
    const bool maximized = isWindowMaximized();
    // Skips the rebuild for the many moves and resizes that change nothing.
    if (maximized == m_isMaximized)
        return;
    m_isMaximized = maximized;
    rebuild();
}

// Restores by the same means that maximised the window: the saved geometry if it was filled by
// hand, showNormal() otherwise.
void CustomTitleBar::toggleMaximized() {
    QWidget* w = window();
    if (isWindowMaximized()) {
        if (m_maximizedByHand) {
            // Cleared before the geometry changes, so the events that follow no longer take the
            // by-hand case of eventFilter().
            m_maximizedByHand = false;
            w->setGeometry(m_normalGeometry);
        } else {
            w->showNormal();
        }
        checkMaximizedState();
        return;
    }
    const QRect before = w->geometry();
    m_normalGeometry = before;
    w->showMaximized();
    checkMaximizedState();
    const QScreen* screen = w->screen();
    // If the window already covers the available area, an unchanged geometry would not show
    // whether the request was carried out, so no fallback is scheduled.
    if (!screen || screen->availableGeometry() == before)
        return;
    // Without a window manager (a bare X server) nobody answers the request and the window keeps its
    // place: then fill the screen by hand and remember that it was done so.
    QTimer::singleShot(kWindowManagerGraceMs, this, [this, w, before, area = screen->availableGeometry()] {
        // Compares geometry, not isMaximized(): Qt can report the requested state even though the
        // window never changed size. The timer has the bar as its context, so it is dropped if the
        // bar is destroyed first.
        if (w->geometry() != before)
            return;
        // Takes back the unanswered maximised state, leaving m_maximizedByHand as the only mark.
        // The flag is set after the geometry because checkMaximizedState() clears it whenever the
        // window does not match the available area.
        w->showNormal();
        w->setGeometry(area);
        m_maximizedByHand = true;
        checkMaximizedState();
    });
}

// Asks the window as it is now, while m_isMaximized holds the result of the last check and decides
// what the button shows.
bool CustomTitleBar::isWindowMaximized() const {
    return window()->isMaximized() || m_maximizedByHand;
}

// Can be called at any time, since it sets everything from the current state. It changes the
// palettes of children and not of the bar itself; otherwise changeEvent() would call it again.
void CustomTitleBar::rebuild() {
    const bool dark = TamselTheme::of(this).dark;
    const QColor accent = TamselTheme::of(this).accent();
    const TamselPalette& p = TamselPalette::forBrightness(dark);

    m_mark->setColor(accent);
    QPalette namePalette = m_name->palette();
    namePalette.setColor(QPalette::WindowText, QColor::fromRgba(TamselPalette::forBrightness(dark).textSecondary));
    m_name->setPalette(namePalette);

    const QString zenText = m_locale ? m_locale->zenModeLabel() : QString();
    m_zenBadge->setText(zenText);
    m_zenBadge->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background-color: %2; border: 1px solid %3; "
                       "border-radius: 4px; padding: 1px 6px; }")
            .arg(accent.name(), color_blend::styleSheet(TamselPalette::withOpacity(accent.rgba(), 15)),
                 color_blend::styleSheet(TamselPalette::withOpacity(accent.rgba(), 30))));
    m_zenBadge->setVisible(m_focusMode);

    m_focusButton->setGlyph(m_focusMode ? MaterialIcon::visibility : MaterialIcon::visibilityOff);
    // An empty optional takes the accent away again when focus mode ends.
    m_focusButton->setColor(m_focusMode ? std::optional<QColor>(accent) : std::nullopt);
    if (m_locale) {
        m_focusButton->setTooltipText(m_focusMode ? m_locale->exitZenModeTooltip()
                                                  : m_locale->zenModeLabel());
        m_helpButton->setTooltipText(m_locale->helpGuideTooltip());
        m_settingsButton->setTooltipText(m_locale->settingsTooltip());
    }

    m_maximizeButton->setGlyph(m_isMaximized ? MaterialIcon::filterNone : MaterialIcon::cropSquare);
    m_maximizeButton->setTooltipText(m_isMaximized ? QStringLiteral("Restore") : QStringLiteral("Maximize"));

    QPalette separatorPalette = m_separator->palette();
    separatorPalette.setColor(QPalette::Window, QColor::fromRgba(p.border));
    m_separator->setPalette(separatorPalette);
    update();
}

void CustomTitleBar::paintEvent(QPaintEvent*) {
    const TamselPalette& p = TamselTheme::of(this).palette();
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(p.sidePanel));
    // Painted after the background so that it stays visible: at a height of 32 it covers row 31,
    // the last one.
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor::fromRgba(p.border));
}

void CustomTitleBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        rebuild();
    QWidget::changeEvent(event);
}
