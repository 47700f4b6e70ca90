/*
 * Paints the rows of a result list and cross-fades the highlight between two of them.
 * setHighlightedRow() records the old and new row and restarts one shared Fade, whose changes
 * repaint the view; paint() then asks highlightAmount() how far to blend each row. Fill and border
 * follow that blend, while the badge, title weight and title colour switch at once with m_row.
 * Content comes from the model's roles, and theme and accent must be set before painting.
 */
#include "widgets/palette/palette_result_delegate.h"

#include "widgets/palette/palette_result_list.h"

#include "theme/app_fonts.h"
#include "theme/color_blend.h"
#include "theme/material_icons.h"
#include "theme/tamsel_colors.h"
#include "theme/tamsel_palette.h"
#include "widgets/shared/fade.h"

#include <QPainter>
#include <QWidget>

namespace {

constexpr QRgb kStarAmber = TamselColors::starAmber;
constexpr QRgb kArrowGrey = TamselColors::slateGrey;
const QString kEnterBadge = QStringLiteral("↵ Enter");

} // namespace

PaletteResultDelegate::PaletteResultDelegate(QWidget* view)
    : QStyledItemDelegate(view), m_view(view), m_fade(new Fade(highlightFadeMs, this)) {
    // Starts at the end of the fade, so the initial row counts as fully highlighted.
    m_fade->moveTo(1.0, false);
    connect(m_fade, &Fade::changed, m_view, qOverload<>(&QWidget::update));
}

void PaletteResultDelegate::setHighlightedRow(int row, bool animate) {
    // A repeated row is dropped only once the fade has settled, so a call without animation can
    // still cut a running fade short.
    if (row == m_row && m_fade->level() >= 1.0)
        return;
    // No row has the number -1, so without animation nothing fades out.
    m_previousRow = animate ? m_row : -1;
    m_row = row;
    m_fade->restart(animate ? 0.0 : 1.0, 1.0);
    m_view->update();
}

// The two rows share one level: at 0.3 the new row has 0.3 and the old one 0.7. m_row is tested
// first, which decides the result when both numbers are equal.
qreal PaletteResultDelegate::highlightAmount(int row) const {
    if (row == m_row)
        return m_fade->level();
    if (row == m_previousRow)
        return 1.0 - m_fade->level();
    return 0.0;
}

QSize PaletteResultDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // Leaves one rowSpacing on each side: a 400-pixel view gives 392. The clamp covers a view
    // narrower than both gaps.
    return QSize(qMax(0, m_view->width() - 2 * rowSpacing), rowHeight);
}

void PaletteResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const TamselPalette& colors = TamselPalette::forBrightness(m_dark);
    const qreal t = highlightAmount(index.row());
    const bool highlighted = index.row() == m_row;
    // Inset by half of the widest pen, 1.5 pixels, so the border is not clipped at the row's edge.
    const QRectF box = QRectF(option.rect).adjusted(0.75, 0.75, -0.75, -0.75);

    // The view uses the same painter for the other rows, so pen, brush, font and hints are put
    // back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor restFill = TamselColors::restCard.color(m_dark);
    const QColor restBorder = QColor::fromRgba(TamselPalette::forBrightness(m_dark).border);
    // Highlighted: the accent at 15 % over the panel (not over the resting fill), made opaque so that the
    // fade runs between two solid colours and never shows the panel through.
    const QColor panel = QColor::fromRgba(TamselPalette::forBrightness(m_dark).panel);
    // Built from red, green and blue alone, the accent loses any alpha, which keeps the mix
    // opaque.
    const QColor highlightFill = color_blend::mix(panel, QColor(m_accent.red(), m_accent.green(), m_accent.blue()), 0.15);
    painter->setPen(QPen(color_blend::mix(restBorder, m_accent, t), 1.0 + 0.5 * t));
    painter->setBrush(color_blend::mix(restFill, highlightFill, t));
    painter->drawRoundedRect(box, 8, 8);

    const QRect inner = option.rect.adjusted(12, 0, -12, 0);
    const bool favorite = index.data(PaletteResultModel::FavoriteRole).toBool();
    const QRect iconRect(inner.left(), inner.center().y() - 9, 18, 18);
    MaterialIcons::paint(*painter, iconRect, favorite ? MaterialIcon::star : MaterialIcon::description, 18,
                         favorite ? QColor::fromRgba(kStarAmber) : m_accent);

    // Right end: the Enter badge on the highlighted entry, an arrow on the others.
    int right = inner.right();
    if (highlighted) {
        const QFont badgeFont = AppFonts::monospace(10, 600);
        const QFontMetrics metrics(badgeFont);
        // Leaves 6 pixels beside the text on each side and 2 above and below.
        const QSize badge(metrics.horizontalAdvance(kEnterBadge) + 12, metrics.height() + 4);
        const QRectF badgeRect(right - badge.width(), inner.center().y() - badge.height() / 2.0, badge.width(),
                               badge.height());
        painter->setPen(QPen(QColor::fromRgba(colors.keyBadgeBorder), 1));
        painter->setBrush(QColor::fromRgba(colors.keyBadgeFill));
        painter->drawRoundedRect(badgeRect.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter->setFont(badgeFont);
        painter->setPen(QColor::fromRgba(TamselPalette::forBrightness(m_dark).textSecondary));
        painter->drawText(badgeRect, Qt::AlignCenter, kEnterBadge);
        right = int(badgeRect.left()) - 10;
    } else {
        const QRect arrowRect(right - 14, inner.center().y() - 7, 14, 14);
        MaterialIcons::paint(*painter, arrowRect, MaterialIcon::arrowForward, 14, QColor::fromRgba(kArrowGrey));
        right = arrowRect.left() - 10;
    }

    // QRect::right() is the last pixel inside, so 13 gives a gap of 12 after the icon.
    const int textLeft = iconRect.right() + 13;
    const int textWidth = qMax(0, right - textLeft);
    const QFont titleFont = AppFonts::inter(13, highlighted ? 700 : 600);
    const QFontMetrics titleMetrics(titleFont);
    QString snippet = index.data(PaletteResultModel::SnippetRole).toString();
    // The snippet's line is there whenever the note has content, even when nothing of it is left.
    const bool hasSnippet = index.data(PaletteResultModel::HasContentRole).toBool();
    const QFont snippetFont = AppFonts::inter(11);
    const QFontMetrics snippetMetrics(snippetFont);
    // Title and snippet are centred as one block: heights of 16 and 14 make 32, which starts 9
    // pixels down in a 50-pixel row. Without content the title is centred alone.
    const int textHeight = titleMetrics.height() + (hasSnippet ? 2 + snippetMetrics.height() : 0);
    int y = option.rect.top() + (option.rect.height() - textHeight) / 2;

    painter->setFont(titleFont);
    painter->setPen(highlighted ? m_accent : QColor::fromRgba(colors.textPrimary));
    const QString title = index.data(Qt::DisplayRole).toString();
    painter->drawText(QRect(textLeft, y, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(title, Qt::ElideRight, textWidth));
    if (hasSnippet) {
        y += titleMetrics.height() + 2;
        // Line breaks and tabs become spaces because the snippet is drawn as a single line.
        for (QChar& c : snippet) {
            if (c == u'\n' || c == u'\r' || c == u'\t')
                c = u' ';
        }
        painter->setFont(snippetFont);
        painter->setPen(QColor::fromRgba(TamselPalette::forBrightness(m_dark).textMuted));
        painter->drawText(QRect(textLeft, y, textWidth, snippetMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          snippetMetrics.elidedText(snippet, Qt::ElideRight, textWidth));
    }
    painter->restore();
}
