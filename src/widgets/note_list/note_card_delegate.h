#pragma once

#include "widgets/note_list/note_card_layout.h"

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QStaticText>
#include <QStyledItemDelegate>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

class Note;
class NoteCardFader;
class NoteListModel;
class NoteProvider;
class QPainter;
class QTextLayout;

// What the list tells its card painter beyond the row itself.
struct NoteCardContext final {
    bool compact = false;
    bool trashView = false;
    QString selectedId;
    QString query;
    QString hoveredId;
    QString draggedId; // drawn faded while it is dragged
    std::optional<NoteCardAction> hoveredButton;
    int hoveredTag = -1;
    const NoteCardFader* fader = nullptr;
};

// Paints the note cards of the list (both styles) from the store's records.
class NoteCardDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    NoteCardDelegate(NoteProvider* notes, const NoteCardContext* context, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Keeps what each row's height is made of in step with the model's rows.
    void trackRows(NoteListModel* model);
    // Forgets what the rows' heights were made of (after changes of notes that were not told one by one).
    void forgetShapes() {
        m_shapes.clear();
        std::fill(m_rowShapes.begin(), m_rowShapes.end(), quint8(0));
    }

    // The card's state as it is painted, for the list's pointer handling (`note`: the card's record when the
    // caller has it at hand).
    NoteCardState stateOf(const QString& noteId, const Note* note = nullptr) const;

    // A text laid out in up to `maxLines` lines of `width` with the matches of `query` highlighted, cut
    // with an ellipsis (also at its end when `moreFollows`: the caller cut a long text before), ready to be
    // drawn again and again.
    struct HighlightedText {
        std::shared_ptr<QTextLayout> layout;
        qreal lineStep = 0;
        int maxLines = 1;
    };
    static HighlightedText layOutHighlighted(const QString& text, const QFont& font, int width,
                                             const QString& query, bool dark, int maxLines, qreal lineHeight = 0,
                                             bool moreFollows = false);
    // Draws it in `rect` (a single line centred vertically) in `color`, highlights in their own colours.
    static void drawHighlighted(QPainter& painter, const QRect& rect, const HighlightedText& text,
                                const QColor& color);
    // Both in one.
    static void drawHighlighted(QPainter& painter, const QRect& rect, const QString& text, const QFont& font,
                                const QColor& color, const QString& query, bool dark, int maxLines,
                                qreal lineHeight = 0, bool moreFollows = false);
    // The drag image: a 240-pixel box with a document icon and the title, with its soft shadow.
    static QPixmap dragImage(const QString& title, const QColor& accent, bool dark, qreal devicePixelRatio);
    static constexpr int dragImageShadowMargin = 12;

private:
    struct CachedTexts {
        QString content; // kept, so that its buffer identifies it
        QString snippet;
        qint64 dateMicros = 0;
        bool dateUtc = false;
        QString date;
    };
    const CachedTexts& textsOf(const QString& noteId, const Note& note) const;

    // A card's texts as laid out when it was last painted, each with what it was laid out for, so that
    // painting the card again (an edit elsewhere, a hover, a fade, scrolling back) does not shape its
    // texts again.
    struct LaidOutText {
        QString text;
        QString query;
        int width = -1;
        unsigned look = 0; // font and highlight colours
        HighlightedText laidOut;
        bool isFor(const QString& t, const QString& q, int w, unsigned l) const {
            return width == w && look == l && text.size() == t.size() &&
                   (text.constData() == t.constData() || text == t) && query == q;
        }
    };
    // A plain text in one font, cut with an ellipsis at `limit` pixels (none when negative).
    struct StaticText {
        QString text;
        int limit = -1;
        QStaticText staticText;
        int width = 0;
        qreal lineHeight = 0;
    };
    struct CardLayouts {
        LaidOutText title;
        LaidOutText snippet;
        StaticText date;
        QList<StaticText> tags;
    };
    CardLayouts& layoutsOf(const QString& noteId) const;

    // The card's rounded frame: its border and its fill.
    static void drawFrame(QPainter& painter, const QRectF& frame, const QColor& border, const QColor& fill,
                          qreal borderWidth);
    struct Frame {
        QSize size;
        QRgb border = 0;
        QRgb fill = 0;
        qreal borderWidth = 0;
        qreal devicePixelRatio = 1;
        QPixmap pixmap;
    };
    const QPixmap& framePixmap(const QSize& size, const QColor& border, const QColor& fill, qreal borderWidth,
                               qreal devicePixelRatio) const;
    static const StaticText& staticText(StaticText& slot, const QString& text, const QFont& font, int limit = -1);
    // Centred vertically in `rect`, at its left or its right edge.
    static void drawStaticText(QPainter& painter, const QRect& rect, const StaticText& text, bool alignRight);

    // What a detailed card's height depends on besides the list's state (0: not known yet).
    enum : quint8 { shapeKnown = 1, shapeSnippet = 2, shapeTags = 4, shapeFavorite = 8 };

    NoteProvider* m_notes;
    const NoteCardContext* m_context;
    mutable QHash<QString, quint8> m_shapes;
    mutable std::vector<quint8> m_rowShapes;
    // The rows as they were before the model was made afresh, so the shapes of the rows that stay follow them.
    QStringList m_idsBeforeReset;
    NoteListModel* m_model = nullptr;
    mutable QHash<QString, CachedTexts> m_texts;
    mutable QHash<QString, CardLayouts> m_layouts;
    mutable std::vector<Frame> m_frames;
};
