/*
 * Builds the preferences window from a header strip, a rail of tab buttons and a stack of
 * scrolling pages, then keeps its frame's texts and colours current. One loop in the constructor
 * makes button i and page i together, and selectTab() keeps the checked button, the visible page
 * and m_selectedTab in step, whether code or a button asks for the change. retext() follows the
 * locale, restyle() the theme and the palette; both also run at the end of construction, once the
 * button and scroll lists they walk are filled. Neither calls into the pages, which are handed the
 * providers themselves.
 */
#include "widgets/settings/settings_dialog.h"

#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "theme/app_fonts.h"
#include "theme/tamsel_theme.h"
#include "widgets/settings/settings_appearance_tab.h"
#include "widgets/settings/settings_data_tab.h"
#include "widgets/settings/settings_language_tab.h"
#include "widgets/settings/settings_tab_button.h"
#include "widgets/settings/settings_theme_tab.h"
#include "widgets/shared/dialog_panel_look.h"
#include "widgets/shared/tamsel_glyph.h"
#include "widgets/shared/tamsel_icon_button.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kWindowMargin = 40;

// A strip that paints one colour and, optionally, a one-pixel line along one edge.
class EdgedStrip final : public QWidget {
public:
    EdgedStrip(Qt::Edge edge, QWidget* parent) : QWidget(parent), m_edge(edge) {}
    // An invalid `fill` means no background at all: paintEvent() then draws just the line and
    // whatever lies behind the strip shows through.
    void setColors(const QColor& fill, const QColor& line) {
        m_fill = fill;
        m_line = line;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (m_fill.isValid()) {
            // The rail ends in the panel's rounded bottom-left corner.
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_fill);
            // Extending the rectangle 20 pixels upwards and to the right pushes three of its
            // corners outside the widget, where they are clipped, so the bottom-left one alone
            // appears rounded. The radius of 11 is the panel's 12 less the one-pixel margin of the
            // panel's layout.
            painter.drawRoundedRect(QRectF(rect()).adjusted(0, -20, 20, 0), 11, 11);
        }
        // Any edge other than the bottom one gets its line on the right.
        const QRect line = m_edge == Qt::BottomEdge ? QRect(0, height() - 1, width(), 1)
                                                    : QRect(width() - 1, 0, 1, height());
        painter.setRenderHint(QPainter::Antialiasing, false);
        // Drawn after the fill, which covers the same pixels and would hide it.
        painter.fillRect(line, m_line);
    }

private:
    Qt::Edge m_edge;
    QColor m_fill;
    QColor m_line;
};

// The padded content of a tab. Its cards take their height from their width and the scroll area lays
// them out at its own width, so the height they would need at their narrowest is no minimum of the tab:
// the tab scrolls only when its content at the view's width is taller than the view.
class TabContent final : public QWidget {
public:
    using QWidget::QWidget;
    QSize minimumSizeHint() const override {
        const QSize hint = QWidget::minimumSizeHint();
        // The width stays a real minimum, while a zero height leaves the scroll area to ask for
        // the height at the actual width. A layout without height-for-width gets no such second
        // question, so its own hint is kept whole.
        return layout() && layout()->hasHeightForWidth() ? QSize(hint.width(), 0) : hint;
    }
};

} // namespace

// Members are initialised in the order the class declares them, so m_header has to stay declared
// before the icon, title and close button that take it as their parent.
SettingsDialog::SettingsDialog(SettingsProvider* settings, ThemeProvider* theme, LocaleProvider* locale,
                               NoteProvider* notes, QWidget* anyWidgetInWindow, SpellCheckProvider* spelling)
    : ModalDialog(anyWidgetInWindow), m_theme(theme), m_locale(locale),
      m_header(new EdgedStrip(Qt::BottomEdge, panel())),
      m_icon(new TamselGlyph(MaterialIcon::settings, 18, m_header)), m_title(new QLabel(m_header)),
      m_close(new TamselIconButton(MaterialIcon::close, 18, m_header)),
      m_rail(new EdgedStrip(Qt::RightEdge, panel())), m_pages(new QStackedWidget(panel())) {
    setObjectName(QStringLiteral("settingsDialog"));
    setWindowMargin(kWindowMargin);
    setPanelSize(QSize(panelWidth, panelHeight));
    // The look is passed as a function, so each call reads the brightness in force at that moment;
    // restyle() therefore needs no more than a repaint of the panel.
    new DialogPanelLook(panel(), [this] {
        const bool dark = TamselTheme::of(this).dark;
        return DialogPanelLook::Look{QColor::fromRgba(TamselPalette::forBrightness(dark).panel),
                                     QColor::fromRgba(TamselPalette::forBrightness(dark).border), 1.0, 12};
    });

    m_title->setObjectName(QStringLiteral("settingsTitle"));
    m_title->setFont(AppFonts::inter(15, 700));
    m_close->setObjectName(QStringLiteral("settingsCloseButton"));
    m_pages->setObjectName(QStringLiteral("settingsPages"));
    auto* header = new QHBoxLayout(m_header);
    header->setContentsMargins(16, 12, 16, 12);
    header->setSpacing(8);
    header->addWidget(m_icon);
    header->addWidget(m_title, 1);
    header->addWidget(m_close);

    // The order here fixes the tab indices. `icons` below and `labels` in retext() are matched by
    // position, so a tab that is added or moved must change in all three places. The pages start
    // without a parent and get one when they join the padding layout further down.
    const QList<QWidget*> pages{
        new SettingsAppearanceTab(settings, theme, locale),
        new SettingsThemeTab(theme, locale),
        new SettingsLanguageTab(theme, locale, settings, spelling),
        new SettingsDataTab(settings, notes, theme, locale),
    };
    const MaterialIcon icons[] = {MaterialIcon::viewCompact, MaterialIcon::palette, MaterialIcon::language,
                                  MaterialIcon::storage};
    m_rail->setFixedWidth(railWidth);
    auto* rail = new QVBoxLayout(m_rail);
    // The ninth pixel on the right keeps the buttons off the strip's edge line, leaving 8 clear
    // pixels on both sides: 170 - 8 - 9 gives buttons 153 wide.
    rail->setContentsMargins(8, 12, 9, 12);
    rail->setSpacing(4);
    for (int i = 0; i < pages.size(); ++i) {
        auto* button = new SettingsTabButton(icons[i], m_rail);
        button->setObjectName(QStringLiteral("settingsTab%1").arg(i));
        // Toggled, not clicked: an assistive tool's toggle action checks the tab without a click.
        connect(button, &QAbstractButton::toggled, this, [this, i](bool checked) {
            if (checked)
                selectTab(i);
        });
        rail->addWidget(button);
        m_tabButtons.append(button);

        auto* scroll = new QScrollArea(m_pages);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Neither the viewport nor the holder fills its background, so the panel's own colour
        // shows behind the tab.
        scroll->viewport()->setAutoFillBackground(false);
        auto* holder = new TabContent(scroll);
        holder->setAutoFillBackground(false);
        auto* padding = new QVBoxLayout(holder);
        padding->setContentsMargins(20, 20, 20, 20);
        // The page must remain the first item of this layout, since tabPage() finds it there.
        padding->addWidget(pages[i]);
        scroll->setWidget(holder);
        holder->setAutoFillBackground(false); // the scroll area turns it on
        m_pages->addWidget(scroll);
        m_scrolls.append(scroll);
    }
    rail->addStretch(1);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    body->addWidget(m_rail);
    body->addWidget(m_pages, 1);
    auto* layout = new QVBoxLayout(panel());
    // Keeps the header, rail and pages off the panel's outermost pixel, where its border runs.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addLayout(body, 1);

    // Opening focuses the first tab; the close button comes after the tabs in the Tab order.
    QWidget::setTabOrder(m_tabButtons.last(), m_close);
    connect(m_close, &QAbstractButton::clicked, this, &ModalDialog::dismiss);
    connect(m_locale, &LocaleProvider::changed, this, &SettingsDialog::retext);
    connect(m_theme, &ThemeProvider::changed, this, &SettingsDialog::restyle);
    // The button's toggled signal is already connected here, so this takes the same path as a
    // later choice by the user.
    selectTab(0);
    retext();
    restyle();
}

// An index out of range changes nothing. Checking a button that was unchecked emits toggled, which
// calls this method again with the same index; on that inner call the button is already checked,
// no signal follows and the recursion ends.
void SettingsDialog::selectTab(int index) {
    if (index < 0 || index >= m_pages->count())
        return;
    m_selectedTab = index;
    m_tabButtons[index]->setChecked(true);
    m_pages->setCurrentIndex(index);
}

QWidget* SettingsDialog::tabPage(int index) const {
    // value() yields null for a negative or too large index, which becomes the null result.
    // Otherwise the way leads from the scroll area through its padded holder to the first item of
    // the holder's layout.
    return m_scrolls.value(index) ? m_scrolls[index]->widget()->layout()->itemAt(0)->widget() : nullptr;
}

void SettingsDialog::retext() {
    m_title->setText(m_locale->settingsTitle());
    m_close->setTooltipText(m_locale->isJapanese() ? QStringLiteral("閉じる") : QStringLiteral("Close"));
    const QStringList labels{m_locale->appearanceTab(), m_locale->themeColorsTab(), m_locale->languageLabel(),
                             m_locale->dataTab()};
    // Indexes `labels` by button, so the list needs at least as many entries as there are tabs.
    for (int i = 0; i < m_tabButtons.size(); ++i) {
        m_tabButtons[i]->setText(labels[i]);
        m_tabButtons[i]->setAccessibleName(labels[i]);
    }
}

void SettingsDialog::restyle() {
    const bool dark = TamselTheme::of(this).dark;
    const TamselPalette& colors = TamselPalette::forBrightness(dark);
    const QColor accent = QColor::fromRgba(m_theme->accentColor());
    m_icon->setColor(accent);
    QPalette title = m_title->palette();
    title.setColor(QPalette::WindowText, QColor::fromRgba(colors.textPrimary));
    m_title->setPalette(title);
    // The members are plain QWidget pointers because EdgedStrip is local to this source file; the
    // constructor creates both as EdgedStrip, which is what makes these casts valid.
    static_cast<EdgedStrip*>(m_header)->setColors(QColor(), QColor::fromRgba(colors.border));
    static_cast<EdgedStrip*>(m_rail)->setColors(QColor::fromRgba(colors.windowBackground),
                                                QColor::fromRgba(colors.border));
    for (SettingsTabButton* button : std::as_const(m_tabButtons))
        button->setAccent(accent);
    for (QScrollArea* scroll : std::as_const(m_scrolls))
        applyThinScrollBar(scroll, dark);
    panel()->update();
}

void SettingsDialog::paintEvent(QPaintEvent* event) {
    ModalDialog::paintEvent(event);
    QPainter painter(this);
    // Children are painted after their parent, so the panel covers the part of the shadow that
    // falls beneath it. An alpha of 102 out of 255 is 40 percent black.
    DialogPanelLook::paintShadow(painter, QRectF(panel()->geometry()), 12, QColor(0, 0, 0, 102), 8, 20);
}

void SettingsDialog::changeEvent(QEvent* event) {
    ModalDialog::changeEvent(event);
    // restyle() sets a palette on the title label and not on the dialog, so it does not bring this
    // event back here.
    if (event->type() == QEvent::PaletteChange)
        restyle();
}
