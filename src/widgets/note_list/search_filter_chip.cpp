/*
 * Shows a query in a rounded chip whose background, icon and text are painted here, while the
 * close button is a real child widget. A new query changes the size hint, the layout then resizes
 * the chip, and resizeEvent puts the button back at the right edge. Painting takes the room for
 * the text from the button's position, so the two can't overlap. The chip doesn't clear its query
 * on a close click; it only emits closeClicked.
 */
#include "widgets/note_list/search_filter_chip.h"

#include "theme/app_fonts.h"
#include "theme/tamsel_theme.h"
#include "widgets/shared/tamsel_icon_button.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

constexpr int kChipHeight = 24;
constexpr int kChipIcon = 12;

} // namespace

SearchFilterChip::SearchFilterChip(QWidget* parent)
    : QWidget(parent), m_close(new TamselIconButton(MaterialIcon::close, kChipIcon, this)) {
    setObjectName(QStringLiteral("searchFilterChip"));
    m_close->setObjectName(QStringLiteral("clearFilterButton"));
    m_close->setAccessibleName(QStringLiteral("Clear filter"));
    m_close->setCursor(Qt::PointingHandCursor);
    setFixedHeight(kChipHeight);
    // The hint is the widest the chip gets, but a layout may make it narrower, and then paintEvent
    // shortens the query.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(m_close, &TamselIconButton::clicked, this, &SearchFilterChip::closeClicked);
}

void SearchFilterChip::setQuery(const QString& query) {
    if (query == m_query)
        return;
    m_query = query;
    setAccessibleName(query);
    updateGeometry();
    update();
}

// The sum has to match the offsets in resizeEvent and paintEvent, and the font the one used for
// drawing.
QSize SearchFilterChip::sizeHint() const {
    const int text = QFontMetrics(AppFonts::inter(11, 600)).horizontalAdvance(m_query);
    return {8 + kChipIcon + 6 + text + 4 + m_close->sizeHint().width() + 2, kChipHeight};
}

// The button isn't in a layout, so it's placed by hand, 2 pixels from the right edge and centred
// vertically.
void SearchFilterChip::resizeEvent(QResizeEvent*) {
    const QSize button = m_close->sizeHint();
    m_close->setGeometry(width() - button.width() - 2, (height() - button.height()) / 2, button.width(),
                         button.height());
}

void SearchFilterChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = TamselTheme::of(this).accent();
    painter.setPen(QPen(TamselPalette::withOpacity(accent.rgba(), 40), 1));
    painter.setBrush(TamselPalette::withOpacity(accent.rgba(), 15));
    // A radius of 12 is half of kChipHeight, which makes the ends half circles.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    MaterialIcons::paint(painter, QRectF(8, (height() - kChipIcon) / 2.0, kChipIcon, kChipIcon),
                         MaterialIcon::filterList, kChipIcon, accent);
    const QFont font = AppFonts::inter(11, 600);
    painter.setFont(font);
    painter.setPen(accent);
    const int left = 8 + kChipIcon + 6;
    // At the hinted width this comes to the text width plus 2: the hint adds 4 after the text, and
    // 2 of those are kept free before the button. The query is therefore elided only when the chip
    // is narrower than its hint.
    const int room = m_close->x() - 2 - left;
    painter.drawText(QRect(left, 0, room, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font).elidedText(m_query, Qt::ElideRight, room));
}

// The chip reads the accent at each paint, but the button holds a colour of its own that has to be
// handed over again when the palette changes.
void SearchFilterChip::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        m_close->setColor(TamselTheme::of(this).accent());
    QWidget::changeEvent(event);
}
