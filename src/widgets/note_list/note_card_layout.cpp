/*
 * Computes where the parts of a note card lie, from its row rectangle and state, and keeps nothing
 * between calls but a cache of tag text widths. compute draws on the other functions: cardHeight
 * sizes the frame, visibleActions picks the buttons and hasBottomLine decides whether a detailed
 * card gets a line for tags and buttons. buttonAt and tagAt then hit-test the finished rectangles,
 * so they need a layout computed from the state that was painted.
 */
#include "widgets/note_list/note_card_layout.h"

#include "theme/app_fonts.h"

#include <QFontMetrics>
#include <QHash>

namespace {

constexpr int kGripSize = 14;
constexpr int kGripGap = 4;
constexpr int kIdleLead = 4;
constexpr int kButtonPadding = 6;
constexpr int kTagGap = 4;
constexpr int kTagPaddingX = 6;
constexpr int kTagHeight = 17;
constexpr int kStripPadding = 1;
constexpr int kDetailedPadding = 10;
constexpr int kTitleLineHeight = 17;
constexpr int kSnippetGap = 4;
// Two lines of 12-pixel text at line height 1.3, with room for the last line's descenders.
constexpr int kSnippetHeight = 33;
constexpr int kBottomLineGap = 6;

// The width of a tag's chip text. Cards are laid out for every paint and pointer move, and the same few
// tags come back on card after card: measured once each (on the user-interface thread).
int tagTextWidth(const QString& tag) {
    // The tag alone can be the key because the font is fixed below; a font that varied would have
    // to join the key. At 2000 entries the whole cache is dropped and fills again on demand.
    static QHash<QString, int> widths;
    const auto it = widths.constFind(tag);
    if (it != widths.cend())
        return *it;
    if (widths.size() >= 2000)
        widths.clear();
    const int width = QFontMetrics(AppFonts::inter(10, 600)).horizontalAdvance(QLatin1Char('#') + tag);
    widths.insert(tag, width);
    return width;
}

} // namespace

// The list order is the order of the buttons from left to right. The trash is tested first, so its
// two buttons show without hover or selection.
QList<NoteCardAction> NoteCardLayout::visibleActions(const NoteCardState& state) {
    if (state.trashView)
        return {NoteCardAction::restore, NoteCardAction::deletePermanently};
    const bool shown = state.compact ? (state.hovered || state.selected)
                                     : (state.hovered || state.selected || state.favorite);
    if (!shown)
        return {};
    return {NoteCardAction::duplicate, NoteCardAction::favorite, NoteCardAction::pin, NoteCardAction::deleteNote};
}

// Hover and selection count here through visibleActions: a detailed card with a preview but no
// tags or favorite mark needs an 80-pixel row when idle and 112 when hovered.
bool NoteCardLayout::hasBottomLine(const NoteCardState& state) {
    return !state.compact && (!state.tags.isEmpty() || !visibleActions(state).isEmpty());
}

int NoteCardLayout::cardHeight(const NoteCardState& state) {
    if (state.compact)
        return compactHeight;
    return detailedRowHeight(state.snippet, hasBottomLine(state)) - detailedGap;
}

int NoteCardLayout::detailedRowHeight(bool snippet, bool bottomLine) {
    int height = 2 * kDetailedPadding + kTitleLineHeight + detailedGap;
    if (snippet)
        height += kSnippetGap + kSnippetHeight;
    // The line is as tall as its buttons whether they show or not, so showing them never moves the tags.
    if (bottomLine)
        height += kBottomLineGap + buttonSize(false) + 2 * kButtonPadding;
    return height;
}

QString NoteCardLayout::tooltip(NoteCardAction action, bool compact) {
    switch (action) {
    case NoteCardAction::restore:
        return compact ? QStringLiteral("Restore") : QStringLiteral("Restore Note (\u5143\u306B\u623B\u3059)");
    case NoteCardAction::deletePermanently:
        return compact ? QStringLiteral("Delete Permanently")
                       : QStringLiteral("Delete Permanently (\u5B8C\u5168\u306B\u524A\u9664)");
    case NoteCardAction::duplicate:
        return compact ? QStringLiteral("Duplicate") : QStringLiteral("Duplicate Note (\u8907\u88FD)");
    case NoteCardAction::favorite:
        return QStringLiteral("Favorite");
    case NoteCardAction::pin:
        return compact ? QStringLiteral("Pin") : QStringLiteral("Pin to top");
    case NoteCardAction::deleteNote:
        return compact ? QStringLiteral("Delete") : QStringLiteral("Delete Note");
    }
    return {};
}

NoteCardLayout NoteCardLayout::compute(const QRect& row, const NoteCardState& state) {
    NoteCardLayout layout;
    const int height = cardHeight(state);
    int left = row.left() + listPaddingX;
    // QRect::right() is the last pixel inside, hence the + 1 for an exclusive edge: a row at 0
    // that is 300 wide gives 292.
    const int right = row.right() + 1 - listPaddingX;
    if (!state.trashView) {
        if (state.hovered) {
            layout.grip = QRect(left, row.top() + (height - kGripSize) / 2, kGripSize, kGripSize);
            // A hovered card starts 18 pixels in instead of 4, so its frame is 14 narrower while
            // its right edge stays put.
            left += kGripSize + kGripGap;
        } else {
            left += kIdleLead;
        }
    }
    layout.frame = QRectF(left, row.top(), qMax(0, right - left), height);

    const int padX = state.compact ? 8 : 10;
    const int padY = state.compact ? 5 : 10;
    const QRect frame = layout.frame.toRect();
    layout.content = frame.adjusted(padX, padY, -padX, -padY);

    const QList<NoteCardAction> actions = visibleActions(state);
    const int side = buttonSize(state.compact) + 2 * kButtonPadding;
    const int stripWidth = int(actions.size()) * side;

    if (state.compact) {
        layout.firstLine = layout.content;
        if (!actions.isEmpty()) {
            // A compact button is 13 + 12 = 25 pixels high in a 28-pixel card, so it starts 1
            // pixel down and the padded strip starts at the frame's top.
            const int top = frame.top() + (height - side) / 2;
            layout.actionStrip = QRect(layout.content.right() + 1 - stripWidth - 2 * kStripPadding,
                                       top - kStripPadding, stripWidth + 2 * kStripPadding,
                                       side + 2 * kStripPadding);
        }
    } else {
        const QRect& c = layout.content;
        layout.firstLine = QRect(c.left(), c.top(), c.width(), kTitleLineHeight);
        if (state.snippet)
            layout.snippet =
                QRect(c.left(), layout.firstLine.bottom() + 1 + kSnippetGap, c.width(), kSnippetHeight);
        // Measured up from the content's lower edge. It must be set before the strip and the tags,
        // which take their top from it.
        if (hasBottomLine(state))
            layout.bottomLine = QRect(c.left(), c.bottom() + 1 - side, c.width(), side);
        if (!actions.isEmpty())
            layout.actionStrip = QRect(c.right() + 1 - stripWidth, layout.bottomLine.top(), stripWidth, side);

        // Badges that do not fit whole beside the buttons give way; only a first badge wider than the whole
        // room is cut, as there would be nothing to show otherwise.
        int x = c.left();
        const int limit = actions.isEmpty() ? c.right() + 1 : layout.actionStrip.left() - kTagGap;
        const int tagTop = layout.bottomLine.top() + (side - kTagHeight) / 2;
        for (const QString& tag : state.tags) {
            const int width = tagTextWidth(tag) + 2 * kTagPaddingX + 2;
            if (x + width > limit) {
                // A first tag needing 114 pixels in a room of 90 is cut to 90; with 14 or less,
                // padding alone would fill it and no badge is made.
                if (layout.tags.isEmpty() && limit - x > 2 * kTagPaddingX + 2)
                    layout.tags.append(QRect(x, tagTop, limit - x, kTagHeight));
                // Stopping here, rather than trying shorter tags further on, keeps the rectangles
                // in step with the start of state.tags, so an index from tagAt also fits that
                // list.
                break;
            }
            layout.tags.append(QRect(x, tagTop, width, kTagHeight));
            x += width + kTagGap;
        }
    }

    int x = layout.actionStrip.left() + (state.compact ? kStripPadding : 0);
    const int top = layout.actionStrip.top() + (state.compact ? kStripPadding : 0);
    for (NoteCardAction action : actions) {
        layout.buttons.append({action, QRect(x, top, side, side)});
        x += side;
    }
    return layout;
}

// The result points into this layout's own list, so it must not outlive the layout or be taken
// from a temporary one.
const NoteCardLayout::Button* NoteCardLayout::buttonAt(const QPoint& pos) const {
    for (const Button& button : buttons) {
        if (button.rect.contains(pos))
            return &button;
    }
    return nullptr;
}

int NoteCardLayout::tagAt(const QPoint& pos) const {
    for (int k = 0; k < tags.size(); ++k) {
        if (tags[k].contains(pos))
            return k;
    }
    return -1;
}
