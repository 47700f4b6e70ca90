/*
 * Draws the cards of the note list, answers how tall each row is and builds the picture shown
 * while a card is dragged. Painting reads the note from the provider, turns it and the list's
 * shared context into a card state, has a layout computed from that state and then draws frame,
 * first line, snippet, tags and buttons in that order. Derived texts, shaped text layouts and
 * frame pixmaps are kept between paints in mutable maps, and each entry is compared with its
 * inputs before it is used again. Row heights take another path: a small set of flags per note and
 * per row, which signals from the provider and the model keep current. The context is read through
 * a pointer at every call, so it has to outlive the delegate.
 */
#include "widgets/note_list/note_card_delegate.h"

#include "providers/note_list_text.h"
#include "providers/note_provider.h"
#include "theme/app_fonts.h"
#include "theme/color_blend.h"
#include "theme/material_icons.h"
#include "theme/tamsel_colors.h"
#include "theme/tamsel_theme.h"
#include "widgets/note_list/note_card_fader.h"
#include "widgets/note_list/note_list_model.h"
#include "widgets/shared/fade.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// When this many notes have an entry, the whole map is emptied instead of dropping single entries,
// and the cards painted next fill it again.
constexpr int kTextCacheLimit = 4000;
// Laid-out texts are kept for about this many cards: several screens of the list.
constexpr int kLayoutCacheLimit = 200;
// The narrowest character of the snippet's font is about this wide: a snippet is cut to what two lines of
// such characters could hold before it is laid out.
constexpr int kNarrowestCharWidth = 3;
// More of a snippet than two such lines of the widest card hold.
constexpr int kSnippetChars = 1000;
constexpr QRgb kRestoreGreen = TamselPalette::successGreen;
constexpr QRgb kFavoriteAmber = TamselPalette::amber;

// Keeps red, green and blue and clears just the alpha, so a fade from this to the full colour
// stays in one hue. Qt::transparent would start from black.
QColor transparentOf(const QColor& color) {
    QColor clear = color;
    clear.setAlpha(0);
    return clear;
}

QColor opacity(const QColor& color, int percent) {
    return TamselPalette::withOpacity(color.rgba(), percent);
}

} // namespace

// --- NoteCardDelegate -------------------------------------------------------------------------------

NoteCardDelegate::NoteCardDelegate(NoteProvider* notes, const NoteCardContext* context, QObject* parent)
    : QStyledItemDelegate(parent), m_notes(notes), m_context(context) {
    // A changed note may have gained or lost its snippet, tags or star, so both copies of its
    // flags are dropped and sizeHint works them out again. The row copy must go too, because
    // sizeHint reads it first and would not reach the map.
    connect(notes, &NoteProvider::noteChanged, this, [this](const QString& id) {
        m_shapes.remove(id);
        if (m_model) {
            const int row = m_model->rowOf(id);
            // The note may not be in the list at the moment, and the row flags may be shorter than
            // the model, so both ends are checked before writing.
            if (row >= 0 && row < int(m_rowShapes.size()))
                m_rowShapes[row] = 0;
        }
    });
}

// To be called once for a model: a second call would connect the handlers again, and each
// insertion would then add its rows' flags twice. Zero stands for "not known", so a handler that
// cannot tell where the flags belong may set them all to zero at the cost of a lookup for each
// row.
void NoteCardDelegate::trackRows(NoteListModel* model) {
    // Each row's shape follows its row through the model's changes, so that a layout after a row moved or a
    // card grew reads them in place.
    m_model = model;
    m_rowShapes.assign(model->rowCount(), 0);
    // The ids have to be copied before the reset, since the model holds the new list by the time
    // modelReset arrives and the old order could no longer be matched to the flags.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_idsBeforeReset = m_model->noteIds(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        // A letter typed into the search leaves a part of the rows in their order: their shapes are taken
        // over by walking both lists once (the ids are the store's own texts, the same data for the same
        // note), so the layout after the reset does not look each row up by its id. A row not found before
        // ends the walk; the rows after it are looked up.
        const QStringList before = std::exchange(m_idsBeforeReset, {});
        const QStringList& now = m_model->noteIds();
        std::vector<quint8> shapes(size_t(now.size()), 0);
        // The flags and the saved ids may differ in number, so the walk stops at the shorter of
        // the two.
        const qsizetype known = qMin<qsizetype>(before.size(), qsizetype(m_rowShapes.size()));
        qsizetype old = 0;
        // With a, b, c, d before and a, c, d now, the walk takes a's flags, skips b, then takes
        // those of c and d. With a, b, c before and a, x, c now, the search for x runs to the end,
        // so x and c both stay 0. Buffers and sizes are compared, not characters: an equal id in
        // another buffer counts as not found, which costs a lookup but never gives a row another
        // note's flags.
        for (qsizetype row = 0; row < now.size() && old < known; ++row) {
            const QChar* id = now[row].constData();
            while (old < known && (before[old].constData() != id || before[old].size() != now[row].size()))
                ++old;
            if (old < known)
                shapes[size_t(row)] = m_rowShapes[size_t(old++)];
        }
        m_rowShapes = std::move(shapes);
    });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        // The position is capped at the end of the vector, as an iterator beyond it would be
        // invalid. The new rows start at 0 and get their flags when their height is first asked.
        m_rowShapes.insert(m_rowShapes.begin() + qMin<qsizetype>(first, m_rowShapes.size()), last - first + 1, 0);
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        // When the removed range does not lie wholly within the flags, they no longer match the
        // rows, and all start again as unknown.
        if (last < int(m_rowShapes.size()))
            m_rowShapes.erase(m_rowShapes.begin() + first, m_rowShapes.begin() + last + 1);
        else
            m_rowShapes.assign(m_model->rowCount(), 0);
    });
    connect(model, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int start, int end, const QModelIndex&, int destination) {
                // Qt gives the destination as a row number from before the move. Moving row 1 to
                // destination 4 rotates the flags of rows 1 to 3 so that those of 2 and 3 step
                // forward and the moved one lands in row 3. Moving row 3 to destination 1 takes
                // the other branch and pushes rows 1 and 2 back by one.
                const auto at = [this](int row) { return m_rowShapes.begin() + row; };
                if (end >= int(m_rowShapes.size()) || destination > int(m_rowShapes.size()))
                    m_rowShapes.assign(m_model->rowCount(), 0);
                else if (destination > end)
                    std::rotate(at(start), at(end + 1), at(destination));
                else if (destination < start)
                    std::rotate(at(destination), at(start), at(end + 1));
            });
}

// The index must belong to the NoteListModel itself, because its model is cast without a check and
// a proxy's index would be misread. A width of 300 stands in while the option has no rectangle
// yet.
QSize NoteCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int width = option.rect.width() > 0 ? option.rect.width() : 300;
    // This return also protects the flags: in the compact style stateOf leaves tags and snippet
    // unset, and flags taken from such a state would give wrong heights after a switch to the
    // detailed style.
    if (m_context->compact)
        return {width, NoteCardLayout::rowHeight(true)};
    // The list asks every row's height at each layout: what the height depends on is kept per row (and per
    // note, for rows made afresh), and the row's id is read in place.
    const int row = index.row();
    const QString& id = static_cast<const NoteListModel*>(index.model())->noteIds().at(row);
    quint8 shape = row < int(m_rowShapes.size()) ? m_rowShapes[row] : 0;
    // The flags are sought in the row first, then in the map by id, and only then in the note
    // itself. A note with a snippet and a star but no tags gives 1 + 2 + 8 = 11, while a bare note
    // gives 1, so a known result is never taken for the unknown 0.
    if (shape == 0) {
        auto it = m_shapes.constFind(id);
        if (it == m_shapes.cend()) {
            const NoteCardState full = stateOf(id);
            it = m_shapes.insert(id, quint8(shapeKnown | (full.snippet ? shapeSnippet : 0) |
                                            (full.tags.isEmpty() ? 0 : shapeTags) |
                                            (full.favorite ? shapeFavorite : 0)));
        }
        shape = *it;
        if (row < int(m_rowShapes.size()))
            m_rowShapes[row] = shape;
    }
    // The bottom line holds the tags and the buttons (always shown in the trash, for a favourite, and on a
    // hovered or selected card).
    const bool bottomLine = (shape & (shapeTags | shapeFavorite)) || m_context->trashView ||
                            id == m_context->selectedId || id == m_context->hoveredId;
    return {width, NoteCardLayout::detailedRowHeight(shape & shapeSnippet, bottomLine)};
}

// Painting hands over the record it already has, while other callers leave it out and cause a
// lookup. For an id without a note, the state carries just the list's style and the hover and
// selection flags.
NoteCardState NoteCardDelegate::stateOf(const QString& noteId, const Note* known) const {
    NoteCardState state;
    state.compact = m_context->compact;
    state.trashView = m_context->trashView;
    // An empty hovered or selected id means there is none, so an empty note id must not match it.
    state.hovered = !noteId.isEmpty() && noteId == m_context->hoveredId;
    state.selected = !noteId.isEmpty() && noteId == m_context->selectedId;
    // Declared outside the condition because `known` may point into it until the state is filled.
    std::optional<Note> looked;
    if (!known && (looked = m_notes->noteById(noteId)))
        known = &*looked;
    if (known) {
        state.favorite = known->isFavorite;
        state.pinned = known->isPinned;
        if (!state.compact) {
            // At most three tags reach the card, so the layout and the drawing loop see no more
            // than these.
            state.tags = known->tags.mid(0, 3);
            state.snippet = noteHasSnippet(known->content);
        }
    }
    return state;
}

// The reference points into the hash and holds until the next insertion or clearing, so it is for
// use within one paint. Snippet and date are checked apart: a change of the date alone does not
// work through the content again.
const NoteCardDelegate::CachedTexts& NoteCardDelegate::textsOf(const QString& noteId, const Note& note) const {
    auto it = m_texts.find(noteId);
    if (it == m_texts.end()) {
        if (m_texts.size() >= kTextCacheLimit)
            m_texts.clear();
        it = m_texts.insert(noteId, CachedTexts{});
        // One microsecond off the note's time makes the comparison further down fail, so a new
        // entry gets its date text on this same call.
        it->dateMicros = note.updatedAt.micros() - 1; // not the note's: computed below
    }
    // The stored copy shares the note's buffer and keeps it alive, so the same address and size
    // mean the same text without comparing characters. An edited note has another buffer and is
    // worked out anew.
    if (it->content.constData() != note.content.constData() || it->content.size() != note.content.size() ||
        it->snippet.isNull()) {
        it->content = note.content;
        // A card shows two lines of it: a long note's text is not worked through at every change.
        it->snippet = noteSnippetStart(note.content, kSnippetChars);
        // Null marks a snippet not worked out yet in the check above. A null result is therefore
        // replaced by a text that is not null, or the content would be gone through at every
        // paint.
        if (it->snippet.isNull())
            it->snippet = QLatin1String("");
    }
    if (it->dateMicros != note.updatedAt.micros() || it->dateUtc != note.updatedAt.isUtc()) {
        it->dateMicros = note.updatedAt.micros();
        it->dateUtc = note.updatedAt.isUtc();
        it->date = noteCardDate(note.updatedAt);
    }
    return *it;
}

void NoteCardDelegate::drawFrame(QPainter& painter, const QRectF& frame, const QColor& border, const QColor& fill,
                                 qreal borderWidth) {
    painter.setPen(QPen(border, borderWidth));
    painter.setBrush(fill);
    // A pen is centred on its path, so the rectangle is drawn in by half the border: 0.75 on each
    // side for a width of 1.5. Without this the outer half would fall outside the frame and be cut
    // off by the pixmap's edge.
    painter.drawRoundedRect(frame.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2), 6,
                            6);
}

const QPixmap& NoteCardDelegate::framePixmap(const QSize& size, const QColor& border, const QColor& fill,
                                             qreal borderWidth, qreal devicePixelRatio) const {
    // Stroking a rounded outline is the dearest part of a card: each look is drawn once and kept.
    for (const Frame& frame : m_frames) {
        // The exact comparison of real numbers works because paint asks just for settled cards,
        // whose border is exactly 1.0 or 1.5 wide.
        if (frame.size == size && frame.border == border.rgba() && frame.fill == fill.rgba() &&
            frame.borderWidth == borderWidth && frame.devicePixelRatio == devicePixelRatio)
            return frame.pixmap;
    }
    // Sixteen looks are kept, then all are dropped. Clearing or growing the vector invalidates
    // references handed out earlier, so the returned pixmap has to be drawn before the next call.
    if (m_frames.size() >= 16)
        m_frames.clear();
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is copied into the list. Copying a
        // pixmap that is still being painted on would force a deep copy.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        drawFrame(painter, QRectF(QPointF(0, 0), QSizeF(size)), border, fill, borderWidth);
    }
    m_frames.push_back({size, border.rgba(), fill.rgba(), borderWidth, devicePixelRatio, pixmap});
    return m_frames.back().pixmap;
}

// Entries are not tied to the note's content here: each text inside carries what it was laid out
// for and is checked when used. As with the texts, an insertion may move or clear the entries, so
// the reference serves one paint.
NoteCardDelegate::CardLayouts& NoteCardDelegate::layoutsOf(const QString& noteId) const {
    auto it = m_layouts.find(noteId);
    if (it == m_layouts.end()) {
        if (m_layouts.size() >= kLayoutCacheLimit)
            m_layouts.clear();
        it = m_layouts.insert(noteId, CardLayouts{});
    }
    return *it;
}

const NoteCardDelegate::StaticText& NoteCardDelegate::staticText(StaticText& slot, const QString& text,
                                                                 const QFont& font, int limit) {
    // The font is not part of the check, so a slot must be given the same font each time, as the
    // date and tag slots are. Comparing the buffers first mostly spares comparing the characters.
    if (slot.limit == limit && slot.text.size() == text.size() &&
        (slot.text.constData() == text.constData() || slot.text == text))
        return slot;
    slot.text = text;
    slot.limit = limit;
    const QFontMetrics metrics(font);
    const QString shown = limit >= 0 ? metrics.elidedText(text, Qt::ElideRight, limit) : text;
    slot.width = metrics.horizontalAdvance(shown);
    slot.lineHeight = QFontMetricsF(font).height();
    slot.staticText.setText(shown);
    // Without this Qt would guess the format, and a tag that looks like markup would be shown as
    // rich text.
    slot.staticText.setTextFormat(Qt::PlainText);
    slot.staticText.prepare(QTransform(), font);
    return slot;
}

void NoteCardDelegate::drawStaticText(QPainter& painter, const QRect& rect, const StaticText& text,
                                      bool alignRight) {
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to reach its edge: for
    // left 160 and width 40 it answers 199, and the text has to end at 200.
    const qreal x = alignRight ? rect.right() + 1 - text.staticText.size().width() : rect.left();
    painter.drawStaticText(QPointF(x, rect.top() + (rect.height() - text.lineHeight) / 2), text.staticText);
}

// Works from one record and one state for the whole card, so that layout, colours and buttons
// agree. The hit areas the list uses rest on the same stateOf, which is why both must go on
// deriving the state there.
void NoteCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const QString id = index.data(NoteListModel::NoteIdRole).toString();
    // The note may have left the store while its row is still in the view, in which case nothing
    // is drawn.
    const auto note = m_notes->noteById(id);
    if (!note)
        return;
    const QWidget* widget = option.widget;
    const bool dark = TamselTheme::of(widget).dark;
    const TamselPalette& palette = TamselTheme::of(widget).palette();
    const QColor accent = TamselTheme::of(widget).accent();

    const NoteCardState state = stateOf(id, &*note);
    const NoteCardLayout layout = NoteCardLayout::compute(option.rect, state);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    if (!m_context->draggedId.isEmpty() && id == m_context->draggedId)
        painter->setOpacity(0.35);

    // Frame.
    const auto [hover, selected] = m_context->fader ? m_context->fader->levels(id, state.hovered, state.selected)
                                                    : std::pair<qreal, qreal>{state.hovered ? 1.0 : 0.0,
                                                                              state.selected ? 1.0 : 0.0};
    const QColor hoverFill = opacity(accent, dark ? 8 : 5);
    const QColor selectedFill = opacity(accent, dark ? 18 : 12);
    // The selection is mixed in last and so wins: at selection 1 the fill is the selected one
    // whatever the hover level, and at hover 1 without selection it is the plain hover fill.
    const QColor fill = color_blend::mix(color_blend::mix(transparentOf(hoverFill), hoverFill, hover), selectedFill, selected);
    const QColor line = QColor::fromRgba(palette.border);
    const QColor border = color_blend::mix(color_blend::mix(line, opacity(accent, 35), hover), accent, selected);
    const qreal borderWidth = 1.0 + 0.5 * selected;
    // Cards in the middle of a fade are drawn directly, since each step has its own colours and
    // would push the lasting looks out of the sixteen kept. The frame must also start on a whole
    // pixel, or the pixmap would be resampled and look blurred.
    const bool settled = (hover == 0 || hover == 1) && (selected == 0 || selected == 1);
    if (settled && layout.frame.topLeft().toPoint() == layout.frame.topLeft()) {
        painter->drawPixmap(layout.frame.topLeft(),
                            framePixmap(layout.frame.size().toSize(), border, fill, borderWidth,
                                        painter->device()->devicePixelRatioF()));
    } else {
        drawFrame(*painter, layout.frame, border, fill, borderWidth);
    }

    if (layout.grip.isValid())
        MaterialIcons::paint(*painter, QRectF(layout.grip), MaterialIcon::dragIndicator, 14,
                             QColor::fromRgba(palette.textMuted));

    // First line: pin, title, date.
    QRect titleRect = layout.firstLine;
    const int pinSize = state.compact ? 11 : 12;
    if (state.pinned) {
        MaterialIcons::paint(*painter,
                             QRectF(titleRect.left(), titleRect.center().y() - pinSize / 2.0 + 0.5, pinSize, pinSize),
                             MaterialIcon::pushPin, pinSize, accent);
        // The title gives up the pin's width and a gap of 4, so 16 pixels on a detailed card and
        // 15 on a compact one.
        titleRect.setLeft(titleRect.left() + pinSize + 4);
    }
    const QFont dateFont = AppFonts::inter(10);
    const CachedTexts& texts = textsOf(id, *note);
    CardLayouts& laidOut = layoutsOf(id);
    const StaticText& date = staticText(laidOut.date, texts.date, dateFont);
    const int dateWidth = date.width;
    // The date is placed first at its full width and the title gets the rest. In a line from 0 to
    // 199 with a date 40 wide, the date begins at 160 and the title ends at 153, which leaves the
    // six pixels 154 to 159 free.
    const QRect dateRect(titleRect.right() + 1 - dateWidth, titleRect.top(), dateWidth, titleRect.height());
    titleRect.setRight(dateRect.left() - 6 - 1);
    // drawStaticText uses the painter's font, so it has to be the one the text was prepared with;
    // another would make Qt lay the text out again.
    painter->setFont(dateFont);
    painter->setPen(QColor::fromRgba(palette.textMuted));
    drawStaticText(*painter, dateRect, date, true);

    const QString& query = m_context->query;
    // Whatever changes the title's font or highlight colours needs a bit here, or a stale layout
    // is drawn. A selected compact card in the dark theme gives 1 + 2 + 8 = 11. The text colour is
    // left out, as it is passed at drawing time.
    const unsigned titleLook = unsigned(state.compact) | unsigned(state.selected) << 1 |
                               unsigned(state.trashView) << 2 | unsigned(dark) << 3;
    if (!laidOut.title.isFor(note->title, query, titleRect.width(), titleLook)) {
        QFont titleFont = AppFonts::inter(state.compact ? 12 : 13, state.selected ? 700 : 500);
        titleFont.setStrikeOut(state.trashView);
        laidOut.title = {note->title, query, titleRect.width(), titleLook,
                         layOutHighlighted(noteDisplayTitle(note->title), titleFont, titleRect.width(), query,
                                           dark, 1)};
    }
    drawHighlighted(*painter, titleRect, laidOut.title.laidOut,
                    state.selected ? accent : QColor::fromRgba(palette.textPrimary));

    if (!state.compact) {
        const QString& snippet = texts.snippet;
        if (state.snippet && !snippet.isEmpty()) {
            const int width = layout.snippet.width();
            if (!laidOut.snippet.isFor(snippet, query, width, unsigned(dark))) {
                // At a width of 240 this allows 2 * 240 / 3 = 160 characters, and a very narrow
                // card still gets 40. The last argument below tells the layout that text was cut
                // off here, so the ellipsis appears even if those characters all fit.
                const int room = qMax(40, 2 * width / kNarrowestCharWidth);
                laidOut.snippet = {snippet, query, width, unsigned(dark),
                                   layOutHighlighted(snippet.left(room), AppFonts::inter(12), width, query, dark,
                                                     2, 12 * 1.3, snippet.size() > room)};
            }
            drawHighlighted(*painter, layout.snippet, laidOut.snippet.laidOut,
                            QColor::fromRgba(palette.textSecondary));
        }

        const QFont tagFont = AppFonts::inter(10, 600);
        painter->setFont(tagFont);
        // Slots are reused by position. A removed or reordered tag just makes staticText find
        // another text in the slot and prepare it again.
        laidOut.tags.resize(layout.tags.size());
        for (int k = 0; k < layout.tags.size(); ++k) {
            const QRect& chip = layout.tags[k];
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor::fromRgba(dark ? palette.hoverBackground : palette.border));
            painter->drawRoundedRect(QRectF(chip), 4, 4);
            painter->setPen(accent);
            const StaticText& tag =
                staticText(laidOut.tags[k], QLatin1Char('#') + state.tags[k], tagFont, chip.width() - 10);
            drawStaticText(*painter, chip.adjusted(6, 0, -6, 0), tag, false);
        }
    }

    // Buttons.
    if (!layout.buttons.isEmpty()) {
        if (state.compact) {
            // Laid over the date: on the card's own colours first, so the date does not show through.
            const QRectF strip(layout.actionStrip);
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor::fromRgba(palette.windowBackground));
            painter->drawRoundedRect(strip, 4, 4);
            painter->setBrush(fill);
            painter->drawRoundedRect(strip, 4, 4);
            painter->setBrush(state.selected ? selectedFill : opacity(accent, dark ? 12 : 8));
            painter->drawRoundedRect(strip, 4, 4);
        }
        const int size = NoteCardLayout::buttonSize(state.compact);
        for (const NoteCardLayout::Button& button : layout.buttons) {
            // The hovered button is one value for the whole list, so the card must be the hovered
            // one as well, or the same button would light up on each card that shows it.
            const bool underPointer = state.hovered && m_context->hoveredButton == button.action;
            if (underPointer) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(QColor::fromRgba(palette.hoverBackground));
                painter->drawRoundedRect(QRectF(button.rect), 6, 6);
            }
            const QColor idle = underPointer ? (dark ? QColor(Qt::white) : QColor::fromRgba(0xDD000000))
                                             : QColor::fromRgba(palette.idleIcon);
            MaterialIcon icon = MaterialIcon::contentCopy;
            QColor color = idle;
            // Restore, duplicate and the two deletions keep their own colour under the pointer.
            // Star and pin take the idle colour until they are set, so just these two brighten on
            // hover.
            switch (button.action) {
            case NoteCardAction::restore:
                icon = MaterialIcon::restore;
                color = QColor::fromRgba(kRestoreGreen);
                break;
            case NoteCardAction::deletePermanently:
                icon = MaterialIcon::deleteForever;
                color = QColor::fromRgba(TamselPalette::destructiveRed);
                break;
            case NoteCardAction::duplicate:
                icon = MaterialIcon::contentCopy;
                color = accent;
                break;
            case NoteCardAction::favorite:
                icon = state.favorite ? MaterialIcon::star : MaterialIcon::starOutline;
                color = state.favorite ? QColor::fromRgba(kFavoriteAmber) : idle;
                break;
            case NoteCardAction::pin:
                icon = state.pinned ? MaterialIcon::pushPin : MaterialIcon::pushPinOutline;
                color = state.pinned ? accent : idle;
                break;
            case NoteCardAction::deleteNote:
                icon = MaterialIcon::deleteOutline;
                color = QColor::fromRgba(TamselPalette::destructiveRed);
                break;
            }
            MaterialIcons::paint(*painter, QRectF(button.rect), icon, size, color);
        }
    }
    painter->restore();
}

// Lays the text out once to find whether and where it must be cut, then a second time with the
// ellipsis in place if it does. The result depends on the arguments and the palette colours alone,
// so callers may keep it as long as those stay the same.
NoteCardDelegate::HighlightedText NoteCardDelegate::layOutHighlighted(const QString& text, const QFont& font,
                                                                     int width, const QString& query, bool dark,
                                                                     int maxLines, qreal lineHeight,
                                                                     bool moreFollows) {
    const QFontMetricsF metrics(font);
    HighlightedText result;
    result.lineStep = lineHeight > 0 ? lineHeight : metrics.height();
    result.maxLines = maxLines;
    // The result then has no layout, which drawHighlighted takes as nothing to draw.
    if (width <= 0 || text.isEmpty())
        return result;
    QString shown = text;
    // Each replacement swaps one character for one, so positions found in the original text also
    // fit the shown one. QTextLayout breaks a line at the line separator but not at a plain
    // newline.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    shown.replace(QLatin1Char('\r'), QLatin1Char(' '));
    shown.replace(QLatin1Char('\t'), QLatin1Char(' '));

    QFont bold = font;
    bold.setWeight(QFont::Bold);
    QList<QTextLayout::FormatRange> formats;
    for (const TextRange& range : highlightRanges(query, text)) {
        QTextLayout::FormatRange format;
        format.start = range.start;
        format.length = range.length;
        format.format.setFont(bold);
        format.format.setForeground(dark ? QColor(Qt::white) : QColor(Qt::black));
        format.format.setBackground(TamselColors::searchMatch.color(dark));
        formats.append(format);
    }

    const qreal step = result.lineStep;
    QTextOption textOption;
    textOption.setWrapMode(maxLines > 1 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);

    // Lays out `layout` in at most maxLines lines; answers where the text must be cut for an ellipsis, or -1.
    const auto layOut = [&](QTextLayout& layout, bool textGoesOn) {
        // Kept shaped after the layout, so that drawing it again does not shape it again.
        layout.setCacheEnabled(true);
        layout.setTextOption(textOption);
        layout.setFormats(formats);
        layout.beginLayout();
        int cutAt = -1;
        const qreal ellipsisWidth = metrics.horizontalAdvance(QChar(0x2026));
        QTextLine last;
        for (int lineNo = 0; lineNo < maxLines; ++lineNo) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            // The font's height is centred in the step: with a step of 15.6 and a height of 14,
            // the first line starts at 0.8 and the second at 16.4.
            line.setPosition(QPointF(0, lineNo * step + (step - metrics.height()) / 2));
            // Only the last permitted line can overflow, either because text is left after it or
            // because an unwrapped line is wider than the space. The half pixel keeps rounding
            // from cutting a text that fits.
            const bool overflows = lineNo == maxLines - 1 &&
                                   (line.textStart() + line.textLength() < layout.text().size() ||
                                    line.naturalTextWidth() > width + 0.5);
            if (overflows) {
                const qreal room = qMax<qreal>(0, width - ellipsisWidth);
                // With a width of 100 and an ellipsis of 10, the cut falls at the character
                // boundary near 90. It never moves before the start of this line, so the lines
                // above stay whole.
                cutAt = qMax(line.textStart(), line.xToCursor(room, QTextLine::CursorBetweenCharacters));
            }
            last = line;
        }
        if (cutAt < 0 && textGoesOn && last.isValid()) {
            // Everything given fits, but the caller's text went on: end with an ellipsis all the same.
            if (last.naturalTextWidth() + ellipsisWidth <= width)
                cutAt = int(layout.text().size());
            else
                cutAt = qMax(last.textStart(), last.xToCursor(qMax<qreal>(0, width - ellipsisWidth),
                                                              QTextLine::CursorBetweenCharacters));
        }
        layout.endLayout();
        return cutAt;
    };

    result.layout = std::make_shared<QTextLayout>(shown, font);
    const int cutAt = layOut(*result.layout, moreFollows);
    // Zero is a real cut and leaves just the ellipsis; -1 means the first layout stands as it is.
    if (cutAt >= 0) {
        QString cutText = shown.left(cutAt);
        // Spaces at the cut are removed so that the ellipsis follows the last word directly.
        while (!cutText.isEmpty() && cutText.back().isSpace())
            cutText.chop(1);
        result.layout = std::make_shared<QTextLayout>(cutText + QChar(0x2026), font);
        // Highlights are trimmed so they do not run over the ellipsis. With the text cut to 10
        // characters, a match at 8 of length 5 keeps 2, and one at 12 gets length 0. The second
        // layout sees this because the lambda refers to the same list.
        for (QTextLayout::FormatRange& format : formats)
            format.length = qMax(0, qMin(format.start + format.length, int(cutText.size())) - format.start);
        layOut(*result.layout, false);
    }
    return result;
}

void NoteCardDelegate::drawHighlighted(QPainter& painter, const QRect& rect, const HighlightedText& text,
                                       const QColor& color) {
    if (!text.layout || rect.width() <= 0)
        return;
    painter.save();
    painter.setClipRect(rect);
    painter.setPen(color);
    // A single line of step 16 in a rectangle 20 high starts 2 pixels down, while several lines
    // start at the top. The clip set above holds back what would still reach past the rectangle.
    const qreal top = text.maxLines == 1 ? rect.top() + (rect.height() - text.lineStep) / 2 : rect.top();
    text.layout->draw(&painter, QPointF(rect.left(), top));
    painter.restore();
}

// Nothing is kept here, so the text is shaped at each call; this suits a text drawn now and then,
// whereas the cards keep their layouts.
void NoteCardDelegate::drawHighlighted(QPainter& painter, const QRect& rect, const QString& text, const QFont& font,
                                       const QColor& color, const QString& query, bool dark, int maxLines,
                                       qreal lineHeight, bool moreFollows) {
    drawHighlighted(painter, rect,
                    layOutHighlighted(text, font, rect.width(), query, dark, maxLines, lineHeight, moreFollows),
                    color);
}

QPixmap NoteCardDelegate::dragImage(const QString& title, const QColor& accent, bool dark, qreal devicePixelRatio) {
    constexpr int width = 240;
    constexpr int height = 40;
    constexpr int margin = dragImageShadowMargin;
    // The pixmap is 264 by 64 logical pixels, or 528 by 128 at a ratio of 2. The margin of 12 has
    // to hold the shadow, which reaches 4 + 10 * 0.6 = 10 pixels below the box.
    QPixmap pixmap(QSize(width + 2 * margin, height + 2 * margin) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(margin, margin, width, height);

    // Soft shadow: black at 30 %, 4 pixels down, spread over about 10 pixels.
    painter.setPen(Qt::NoPen);
    constexpr int blurSteps = 10;
    // Ten faint rectangles, each of alpha 12, are laid over each other from the largest to the
    // smallest. All of them overlap under the box and just one reaches the rim, which makes the
    // edge soft without a blur filter.
    for (int k = blurSteps; k >= 1; --k) {
        QColor shadow(0, 0, 0, int(255 * 0.30 / blurSteps * 1.6));
        painter.setBrush(shadow);
        const qreal grow = k * 0.6;
        painter.drawRoundedRect(box.translated(0, 4).adjusted(-grow, -grow, grow, grow), 8 + grow, 8 + grow);
    }

    const TamselPalette& palette = TamselPalette::forBrightness(dark);
    painter.setBrush(QColor::fromRgba(palette.surface));
    painter.setPen(QPen(accent, 1.5));
    painter.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 8, 8);
    MaterialIcons::paint(painter, QRectF(box.left() + 12, box.center().y() - 8, 16, 16), MaterialIcon::description,
                         16, accent);
    const QFont font = AppFonts::inter(12, 700);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(palette.textPrimary));
    // After the icon with its gaps and the right margin, 240 - 12 - 16 - 8 - 12 = 192 pixels are
    // left, and the title is elided to that width.
    const QRectF textRect(box.left() + 12 + 16 + 8, box.top(), width - 12 - 16 - 8 - 12, height);
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font).elidedText(title, Qt::ElideRight, int(textRect.width())));
    return pixmap;
}
