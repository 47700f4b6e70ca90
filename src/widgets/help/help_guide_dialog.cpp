/*
 * Builds the help dialog on top of ModalDialog: a header, a tab bar, one scrolling page of cards
 * per tab and a close button. The constructor creates the widgets from helpGuideTabs() but leaves
 * their texts to retext() and their theme colours to restyle(), which it calls last and which run
 * again when the language, theme or palette changes. Choosing a tab checks its button, which calls
 * back into setCurrentTab() to turn the page. Buttons and pages are matched by index alone, so
 * both must come from the same list in the same order.
 */
#include "widgets/help/help_guide_dialog.h"

#include "providers/locale_texts.h"
#include "providers/theme_provider.h"
#include "theme/app_fonts.h"
#include "theme/tamsel_colors.h"
#include "theme/tamsel_theme.h"
#include "widgets/help/help_guide_content.h"
#include "widgets/shared/dialog_panel_look.h"
#include "widgets/shared/tamsel_glyph.h"
#include "widgets/shared/tamsel_icon_button.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr QRgb kCardTextGrey = TamselColors::mutedGrey; // in both themes

// One label of the tab bar; the bar draws the indicator.
class HelpTabButton final : public QAbstractButton {
public:
    explicit HelpTabButton(QWidget* parent) : QAbstractButton(parent) {
        setCheckable(true);
        // Exclusivity works among buttons with the same parent, so checking one tab unchecks the
        // one before it without any code in the bar.
        setAutoExclusive(true);
        setCursor(Qt::PointingHandCursor);
        // Tab reaches the button, but a mouse click does not move the focus to it.
        setFocusPolicy(Qt::TabFocus);
        setFont(AppFonts::inter(12, 700));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setColors(const QColor& selected, const QColor& unselected) {
        m_selected = selected;
        m_unselected = unselected;
        update();
    }
    // The width is the text plus 8 pixels on each side. The minimum below is only 40, so a narrow
    // bar may squeeze a tab below its text; paintEvent() then shortens the label with an ellipsis.
    QSize sizeHint() const override { return QSize(fontMetrics().horizontalAdvance(text()) + 16, 40); }
    QSize minimumSizeHint() const override { return QSize(40, 40); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(isChecked() ? m_selected : m_unselected);
        painter.setFont(font());
        // The label keeps 4 pixels free at each side and stays clear of the two bottom rows, where
        // the indicator goes: a tab of 100 by 40 leaves 92 by 38 for the text.
        const QRect area = rect().adjusted(4, 0, -4, -2);
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
        if (isChecked()) {
            painter.fillRect(QRect(0, height() - 2, width(), 2), m_selected);
        }
        if (hasFocus() && m_keyboardFocus) {
            painter.setPen(QPen(m_selected, 1, Qt::DotLine));
            // A one-pixel outline reaches one pixel past the rectangle's width and height. On a
            // tab of 100 by 40 it runs from 1 to 98 across and from 1 to 36 down, which leaves row
            // 37 empty above the indicator in rows 38 and 39.
            painter.drawRect(rect().adjusted(1, 1, -2, -4));
        }
    }

    void focusInEvent(QFocusEvent* event) override {
        // The ring is for Tab, not for the focus handed out when the dialog opens.
        m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
        // The flag is set before the base handler runs, because that handler asks for the repaint
        // that shows or omits the ring.
        QAbstractButton::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        m_keyboardFocus = false;
        QAbstractButton::focusOutEvent(event);
    }

private:
    QColor m_selected;
    QColor m_unselected;
    bool m_keyboardFocus = false;
};

} // namespace

// The four tab labels side by side, equally wide, over a divider.
class HelpGuideTabBar final : public QWidget {
public:
    // The count must be at least 1, since the first button is checked unconditionally. onSelect
    // gets the index of each tab that becomes checked later, whether by the user or through
    // setCurrent().
    HelpGuideTabBar(int count, std::function<void(int)> onSelect, QWidget* parent)
        : QWidget(parent), m_onSelect(std::move(onSelect)) {
        auto* row = new QHBoxLayout(this);
        // The one-pixel bottom margin keeps the buttons off the row where paintEvent() draws the
        // divider; child widgets paint over their parent and would hide it.
        row->setContentsMargins(0, 0, 0, 1);
        row->setSpacing(0);
        for (int i = 0; i < count; ++i) {
            auto* button = new HelpTabButton(this);
            button->setObjectName(QStringLiteral("helpTab%1").arg(i));
            row->addWidget(button, 1);
            m_buttons.append(button);
        }
        // Checked before the tabs report their toggles: the dialog has no pages yet.
        m_buttons.first()->setChecked(true);
        for (int i = 0; i < count; ++i) {
            // Toggled, not clicked: an assistive tool's toggle action checks the tab without a click.
            connect(m_buttons[i], &QAbstractButton::toggled, this, [this, i](bool checked) {
                // A switch toggles two buttons, the old one off and the new one on. Only the
                // second may select a page.
                if (checked)
                    m_onSelect(i);
            });
        }
    }
    // A list shorter than the bar gives the remaining tabs an empty label, because value() returns
    // a default string past the end.
    void setLabels(const QStringList& labels) {
        for (int i = 0; i < m_buttons.size(); ++i) {
            m_buttons[i]->setText(labels.value(i));
            m_buttons[i]->setAccessibleName(labels.value(i));
        }
    }
    // The index is not checked here; setCurrentTab() does that. Checking a button that is already
    // checked emits no toggled signal, which is what stops the calls between the bar and the
    // dialog from going round forever.
    void setCurrent(int index) { m_buttons[index]->setChecked(true); }
    void setColors(const QColor& selected, const QColor& unselected, const QColor& divider) {
        for (HelpTabButton* button : std::as_const(m_buttons))
            button->setColors(selected, unselected);
        m_divider = divider;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(0, height() - 1, width(), 1), m_divider);
    }

private:
    std::function<void(int)> m_onSelect;
    QList<HelpTabButton*> m_buttons;
    QColor m_divider;
};

// A guide card: the icon beside the title with its text below, on a rounded box.
class HelpGuideCardView final : public QFrame {
public:
    // The view keeps its own copy of the card, with both languages, so retext() can switch at any
    // time. The labels stay empty until retext() runs.
    HelpGuideCardView(const HelpGuideCard& card, QWidget* parent)
        : QFrame(parent), m_card(card), m_icon(new TamselGlyph(card.icon, 18, this)), m_title(new QLabel(this)),
          m_text(new QLabel(this)) {
        setObjectName(QStringLiteral("helpCard"));
        m_title->setObjectName(QStringLiteral("helpCardTitle"));
        m_title->setFont(AppFonts::inter(13, 700));
        m_title->setWordWrap(true);
        m_title->setTextFormat(Qt::PlainText);
        m_text->setObjectName(QStringLiteral("helpCardText"));
        m_text->setFont(AppFonts::inter(11));
        m_text->setWordWrap(true);
        // Rich text only for the line height; the card's own text is escaped, so nothing in it is markup.
        m_text->setTextFormat(Qt::RichText);

        auto* column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(3);
        column->addWidget(m_title);
        column->addWidget(m_text);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 10, 10, 10);
        row->setSpacing(10);
        // Top alignment keeps the icon level with the title when the text wraps over several
        // lines.
        row->addWidget(m_icon, 0, Qt::AlignTop);
        row->addLayout(column, 1);
    }

    void retext(bool japanese) {
        m_title->setText(m_card.title(japanese));
        m_title->setAccessibleName(m_title->text());
        const QString text = m_card.text(japanese);
        // arg() replaces only a percent sign followed by a digit, so the one in "140%;" stays as
        // it is.
        m_text->setText(QStringLiteral("<div style=\"line-height: 140%;\">%1</div>").arg(text.toHtmlEscaped()));
        // The accessible name is the plain text, without the markup and escapes the label holds.
        m_text->setAccessibleName(text);
        setAccessibleName(m_title->text());
    }

    // The brightness is stored because paintEvent() picks the border and fill from it. The
    // palettes are copied and changed in one role, so their other colours stay.
    void restyle(bool dark, const QColor& accent) {
        m_dark = dark;
        m_icon->setColor(accent);
        QPalette title = m_title->palette();
        title.setColor(QPalette::WindowText, QColor::fromRgba(TamselPalette::forBrightness(dark).textPrimary));
        m_title->setPalette(title);
        QPalette text = m_text->palette();
        text.setColor(QPalette::WindowText, QColor::fromRgba(kCardTextGrey));
        m_text->setPalette(text);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(TamselPalette::forBrightness(m_dark).border), 1));
        painter.setBrush(TamselColors::restCard.color(m_dark));
        // A one-pixel pen is centred on its path, so the half-pixel inset keeps the border inside
        // the widget: at a width of 200 the path runs from 0.5 to 199.5 and the stroke covers 0 to
        // 200.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

private:
    HelpGuideCard m_card;
    TamselGlyph* m_icon;
    QLabel* m_title;
    QLabel* m_text;
    bool m_dark = true;
};

HelpGuideDialog::HelpGuideDialog(ThemeProvider* theme, const LocaleTexts* locale, QWidget* anyWidgetInWindow)
    : ModalDialog(anyWidgetInWindow), m_theme(theme), m_locale(locale),
      m_book(new TamselGlyph(MaterialIcon::menuBook, 22, panel())), m_title(new QLabel(panel())),
      m_closeIcon(new TamselIconButton(MaterialIcon::close, 18, panel())),
      m_tabs(new HelpGuideTabBar(int(helpGuideTabs().size()), [this](int index) { setCurrentTab(index); },
                                 panel())),
      m_pages(new QStackedWidget(panel())), m_closeButton(new QPushButton(panel())) {
    setObjectName(QStringLiteral("helpGuideDialog"));
    setPanelSize(QSize(panelWidth, panelHeight));
    // The colours are looked up inside the callback, so each call uses the theme of that moment
    // and not the one at construction.
    new DialogPanelLook(panel(), [this] {
        const bool dark = TamselTheme::of(this).dark;
        return DialogPanelLook::Look{QColor::fromRgba(TamselPalette::forBrightness(dark).panel),
                                     QColor::fromRgba(TamselPalette::forBrightness(dark).border), 1.0, 12};
    });

    m_title->setObjectName(QStringLiteral("helpGuideTitle"));
    m_title->setFont(AppFonts::inter(16, 700));
    m_closeIcon->setObjectName(QStringLiteral("helpGuideCloseIcon"));
    m_tabs->setObjectName(QStringLiteral("helpGuideTabs"));
    m_pages->setObjectName(QStringLiteral("helpGuidePages"));
    m_closeButton->setObjectName(QStringLiteral("helpGuideCloseButton"));
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setFont(AppFonts::inter(13, 600));

    for (const HelpGuideTab& tab : helpGuideTabs()) {
        auto* scroll = new QScrollArea(m_pages);
        scroll->setFrameShape(QFrame::NoFrame);
        // The list follows the viewport's width, so the card texts wrap to fit and the page needs
        // to scroll only vertically.
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
        auto* list = new QWidget(scroll);
        list->setAutoFillBackground(false);
        auto* cards = new QVBoxLayout(list);
        cards->setContentsMargins(0, 0, 0, 0);
        cards->setSpacing(8);
        for (const HelpGuideCard& card : tab.cards) {
            auto* view = new HelpGuideCardView(card, list);
            cards->addWidget(view);
            // The cards of all tabs go into one flat list, so a change of language or theme also
            // reaches the pages not on show.
            m_cards.append(view);
        }
        // The stretch takes the spare height, so a short page keeps its cards together at the top.
        cards->addStretch(1);
        scroll->setWidget(list);
        list->setAutoFillBackground(false); // the scroll area turns it on
        m_pages->addWidget(scroll);
    }

    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    header->addWidget(m_book);
    header->addSpacing(10);
    header->addWidget(m_title, 1);
    header->addWidget(m_closeIcon);
    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    footer->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(panel());
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    layout->addLayout(header);
    layout->addWidget(m_tabs);
    // The pages take the height the other rows leave. In a panel 520 high, margins use 40 and the
    // three gaps 36, so the four rows share 444.
    layout->addWidget(m_pages, 1);
    layout->addLayout(footer);

    // Opening focuses the first tab; the close icon comes last in the Tab order.
    QWidget::setTabOrder(m_closeButton, m_closeIcon);
    connect(m_closeIcon, &QAbstractButton::clicked, this, &ModalDialog::dismiss);
    connect(m_closeButton, &QPushButton::clicked, this, &ModalDialog::dismiss);
    connect(m_locale->change(), &LocaleChange::changed, this, &HelpGuideDialog::retext);
    connect(m_theme, &ThemeProvider::changed, this, &HelpGuideDialog::restyle);
    // The connections report later changes only, so the first texts and colours are set here, once
    // all the widgets exist.
    retext();
    restyle();
}

// The page stack is the only record of the current tab; no separate index has to be kept in step.
int HelpGuideDialog::currentTab() const {
    return m_pages->currentIndex();
}

// An index outside the pages is ignored: with four pages, -1 and 4 change nothing. For 2, checking
// the button calls this method again; that inner call finds the button checked and turns the page,
// and the outer call then sets the same page without effect.
void HelpGuideDialog::setCurrentTab(int index) {
    if (index < 0 || index >= m_pages->count())
        return;
    m_tabs->setCurrent(index);
    m_pages->setCurrentIndex(index);
}

void HelpGuideDialog::retext() {
    const bool japanese = m_locale->isJapanese();
    m_title->setText(helpGuideTitle(japanese));
    m_closeButton->setText(helpGuideCloseLabel(japanese));
    m_closeIcon->setTooltipText(helpGuideCloseLabel(japanese));
    QStringList labels;
    for (const HelpGuideTab& tab : helpGuideTabs())
        labels << tab.label(japanese);
    m_tabs->setLabels(labels);
    for (HelpGuideCardView* card : std::as_const(m_cards))
        card->retext(japanese);
}

// Brightness comes from the widget's theme and the accent from the provider, so both a palette
// change and the provider's signal lead here. The palettes are set on child widgets, not on the
// dialog, whose own PaletteChange would call this method again.
void HelpGuideDialog::restyle() {
    const bool dark = TamselTheme::of(this).dark;
    const TamselPalette& colors = TamselPalette::forBrightness(dark);
    const QColor accent = QColor::fromRgba(m_theme->accentColor());
    m_book->setColor(accent);
    QPalette title = m_title->palette();
    title.setColor(QPalette::WindowText, QColor::fromRgba(colors.textPrimary));
    m_title->setPalette(title);
    m_tabs->setColors(accent, TamselColors::descriptionText.color(dark), QColor::fromRgba(colors.border));
    for (HelpGuideCardView* card : std::as_const(m_cards))
        card->restyle(dark, accent);
    // The cast holds because the constructor adds nothing but scroll areas to the stack; a page of
    // another type would break it.
    for (int i = 0; i < m_pages->count(); ++i)
        applyThinScrollBar(static_cast<QScrollArea*>(m_pages->widget(i)), dark);
    // The accent is written into the style sheet as a fixed colour, so the sheet must be rebuilt
    // at each change. On hover the button is 12 percent brighter: a brightness of 100 becomes 112.
    m_closeButton->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: white; border: none; border-radius: 6px; "
                       "padding: 8px 18px; }"
                       "QPushButton:hover { background-color: %2; }")
            .arg(accent.name(), accent.lighter(112).name()));
    panel()->update();
}

void HelpGuideDialog::changeEvent(QEvent* event) {
    ModalDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}
