/*
 * Lays out an icon, a title and two buttons in a strip and forwards the button clicks as signals,
 * without touching the note itself. Texts and colours of the children are all set in restyle(),
 * which runs at the end of construction, on a language change and on a palette change. The tinted
 * background is painted separately and reads the theme each time.
 */
#include "widgets/note_list/trash_banner.h"

#include "providers/locale_texts.h"
#include "theme/app_fonts.h"
#include "theme/color_blend.h"
#include "theme/tamsel_colors.h"
#include "theme/tamsel_theme.h"
#include "widgets/shared/tamsel_glyph.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

// The one red behind the tint, the bottom line, the icon and the delete button, so they change
// together.
constexpr QRgb kRed = TamselColors::failureRed;

} // namespace

TrashBanner::TrashBanner(const LocaleTexts* locale, QWidget* parent)
    : QWidget(parent), m_locale(locale), m_icon(new TamselGlyph(MaterialIcon::deleteIcon, 18, this)),
      m_title(new QLabel(this)), m_restore(new QPushButton(this)), m_delete(new QPushButton(this)) {
    setObjectName(QStringLiteral("trashBanner"));
    m_title->setObjectName(QStringLiteral("trashBannerTitle"));
    // Keeps QLabel from guessing the format and reading a translated title as rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(AppFonts::inter(12, 600));
    m_restore->setObjectName(QStringLiteral("restoreNoteButton"));
    m_delete->setObjectName(QStringLiteral("deletePermanentlyButton"));
    for (QPushButton* button : {m_restore, m_delete}) {
        button->setFont(AppFonts::inter(11, 500));
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(QSize(14, 14));
    }

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(8);
    layout->addWidget(m_icon);
    // The only item with a stretch factor: the title takes the spare width and pushes the buttons
    // to the right edge.
    layout->addWidget(m_title, 1);
    layout->addWidget(m_restore);
    layout->addWidget(m_delete);

    connect(m_restore, &QPushButton::clicked, this, &TrashBanner::restoreRequested);
    connect(m_delete, &QPushButton::clicked, this, &TrashBanner::deletePermanentlyRequested);
    connect(locale->change(), &LocaleChange::changed, this, &TrashBanner::restyle);
    // Has to come after the children exist, since it writes to each of them.
    restyle();
}

void TrashBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), TamselPalette::withOpacity(kRed, TamselTheme::of(this).dark ? 12 : 8));
    // The bottom pixel row gets a second, stronger layer of red over the tint, which makes a
    // separator line.
    painter.fillRect(QRect(0, height() - 1, width(), 1), TamselPalette::withOpacity(kRed, 25));
}

void TrashBanner::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

// May be run any number of times, as it only overwrites properties. It sets palettes and style
// sheets on the children and not on the banner, so it doesn't cause another palette change here
// that would call it again.
void TrashBanner::restyle() {
    const bool dark = TamselTheme::of(this).dark;
    m_icon->setColor(QColor::fromRgba(kRed));
    m_title->setText(m_locale->trashBannerTitle());
    // Starting from the title's own palette and changing one role leaves the other roles as they
    // were.
    QPalette p = m_title->palette();
    p.setColor(QPalette::WindowText, TamselColors::trashTitle.color(dark));
    m_title->setPalette(p);

    m_restore->setText(m_locale->restoreNoteBtn());
    // Read back from the button, so the accessible name follows the text in the new language; the
    // text must be set first.
    m_restore->setAccessibleName(m_restore->text());
    m_restore->setIcon(MaterialIcons::icon(MaterialIcon::restore, 14, Qt::white));
    m_restore->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                            " border-radius: 6px; padding: 5px 10px; }"
                                            "QPushButton:hover { background: %2; }")
                                 .arg(QColor::fromRgba(TamselPalette::successGreen).name(),
                                      QColor::fromRgba(TamselColors::restoreGreenHover).name()));
    m_delete->setText(m_locale->deletePermanentlyBtn());
    m_delete->setAccessibleName(m_delete->text());
    m_delete->setIcon(MaterialIcons::icon(MaterialIcon::deleteForever, 14, QColor::fromRgba(kRed)));
    const QColor red = QColor::fromRgba(kRed);
    // The 4-pixel vertical padding and the 1-pixel border add up to the 5 pixels of the borderless
    // restore button, so both have equal heights. QColor::name() drops the alpha, which is fine
    // for the solid outline, but the translucent hover colour goes through
    // color_blend::styleSheet.
    m_delete->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1;"
                                           " border: 1px solid %1; border-radius: 6px; padding: 4px 10px; }"
                                           "QPushButton:hover { background: %2; }")
                                .arg(red.name(), color_blend::styleSheet(TamselPalette::withOpacity(kRed, 12))));
}
