#pragma once

#include "models/note_links.h"
#include "models/text_find.h"

#include <QString>
#include <QTextEdit>

#include <functional>
#include <optional>
#include <vector>

struct TextEdit;
class MarkdownHighlighter;
class QMenu;
class QPainter;
class QTimer;

// The content field: plain Markdown text in a monospace face with a 1.6 line height and syntax highlighting.
//
// It keeps its own copy of the text and its word count, both updated from each change of the document (a
// few code units a keystroke, never a scan of the whole text), and reports user edits through textEdited().
// Loading a text is not reported. The field also knows whether it has a cursor the user placed: until it is
// first focused, and after its whole text was replaced from outside, it has none.
//
// A line longer than displayPieceLength is shown in several display blocks (pieces of at most that length,
// cut after a space where one is near), so a keystroke lays out and highlights one piece, never the whole
// line. The text itself does not change: the separators between pieces are not part of it, and every
// position this class takes or gives counts in the text, not in the document.
//
// A loaded text is laid out from the top in slices of a few milliseconds while the application is idle, so
// a long note never freezes the window (the text layout's own background steps grow to hundreds of
// milliseconds each on a long note; they are held back while the slices run).
class MarkdownTextEdit final : public QTextEdit {
    Q_OBJECT

public:
    static constexpr int fontPixelSize = 14;
    static constexpr qreal lineHeightFactor = 1.6;
    // Free room at the left and right of the text.
    static constexpr int sideMargin = 24;
    // The longest piece of a line shown as one display block.
    static constexpr int displayPieceLength = 2048;

    explicit MarkdownTextEdit(QWidget* parent = nullptr);
    ~MarkdownTextEdit() override;

    // The monospace face of the content field at its size.
    static QFont contentFont();

    // Replaces the text without an undo step and without reporting it; the cursor goes to the start and the
    // field has no user cursor.
    void loadText(const QString& text);
    // The text as the user edits it (line feeds between lines).
    const QString& text() const { return m_text; }
    // The number of words in text(), kept up to date edit by edit (see countWords()).
    int wordCount() const { return m_wordCount; }

    // Changes the text to `text` as one undoable step that touches only the part that differs; reported
    // through textEdited(). Afterwards the field has no user cursor.
    void replaceText(const QString& text);
    // Applies an edit of the formatting commands as one undoable step and places its cursor.
    void applyEdit(const TextEdit& edit);
    // Replaces each range of the text (ascending, not overlapping) by `replacement`, all as one undoable
    // step; reported through textEdited() once.
    void replaceRanges(const QList<TextMatch>& ranges, const QString& replacement);

    // A cursor of the document selecting the text from `start` to `end` (text positions); a range across
    // the pieces of a long line selects the separators between them too.
    QTextCursor cursorForTextRange(int start, int end) const;
    // The text position of a position in the document.
    int textPosition(int documentPosition) const { return toText(documentPosition); }

    // The selection in code units, or -1 and -1 while the field has no user cursor.
    int selectionStartOrNone() const;
    int selectionEndOrNone() const;
    bool hasUserCursor() const { return m_hasUserCursor; }
    // The field no longer knows where the user's cursor is (the note was read in the preview meanwhile):
    // until the user clicks, tabs or types into it, a command inserts at the end.
    void forgetUserCursor() { m_hasUserCursor = false; }

    MarkdownHighlighter* highlighter() const { return m_highlighter; }
    // Whether the whole text has been laid out (a long one is laid out in the background after loading).
    bool isLaidOut() const { return m_layoutPosition < 0; }

    // Adds entries to the context menu before it shows, given the position clicked (viewport coordinates).
    void setContextMenuExtension(std::function<void(QMenu*, const QPoint&)> extend) {
        m_extendContextMenu = std::move(extend);
    }

    // Paints over the text after it was drawn (viewport coordinates), given the area being painted.
    void setOverlayPainter(std::function<void(QPainter&, const QRect&)> paint) {
        m_paintOverlay = std::move(paint);
    }

    // The offsets in `text` where one of its lines goes on in a new piece.
    static std::vector<int> pieceBreaks(QStringView text);

    // The cursor's position in the text (whether or not the user placed it).
    int cursorTextPosition() const;
    // The link between notes at a text position (positions in the whole text), none inside code blocks.
    std::optional<NoteLink> noteLinkAt(int textPosition) const;
    // While a link is typed before the cursor: where its title starts in the text.
    std::optional<int> typedNoteLinkStart() const;
    // Whether the text holds a letter of a right-to-left script, the only characters that make a line's
    // automatic direction right to left.
    static bool hasRightToLeft(QStringView text);
    // Whether the field's lines take their direction from their text. A text without right-to-left letters
    // has only left-to-right lines: the field says so once, and the layout does not work each line's
    // direction out again for every line below an edit. The first such letter typed or pasted turns the
    // automatic direction on for the rest of the note.
    bool rightToLeftPossible() const;

signals:
    void textEdited(const QString& text);
    // While the field is still whole, before its parts go: helpers hooked into it (the spelling marks, a
    // child that outlives the field's own members) let go of it here.
    void aboutToBeDestroyed();
    // A link between notes was Ctrl+clicked.
    void noteLinkActivated(const QString& title);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setRightToLeftPossible(bool possible);
    void onContentsChange(int position, int removed, int added);
    void applyLineHeight(QTextCursor& cursor);
    QTextBlockFormat lineFormat(bool continuation) const;
    // Inserts `text` at the cursor: its line feeds become blocks that start lines, and its lines longer than
    // a piece are cut into blocks that continue them (at the offsets pieceBreaks() gives).
    void insertPlain(QTextCursor& cursor, QStringView text, const std::vector<int>& breaks);
    void insertPlain(QTextCursor& cursor, QStringView text);
    // The text position of a document position, and back; a text position where a line continues in a
    // new piece maps to the piece's start, or with `beforeBreak` to the end of the piece before.
    int toText(int documentPosition) const;
    // How many piece separators lie before a document position.
    size_t separatorsBefore(int documentPosition) const;
    int toDocument(int textPosition, bool beforeBreak = false) const;
    void restyle();
    void layOutSomeMore();
    // The bounds of the line around a text position, and whether that line lies in a fenced code block.
    std::pair<int, int> lineAround(int textPosition) const;
    bool isCodeLine(int textPosition) const;

    QString m_text;
    // The text positions where a line goes on in the next display block, ascending. The separator of the
    // i-th one sits at document position m_softBreaks[i] + i.
    std::vector<int> m_softBreaks;
    int m_wordCount = 0;
    bool m_loading = false;
    bool m_hasUserCursor = false;
    MarkdownHighlighter* m_highlighter;
    // Where the background layout of a loaded text goes on, or -1 once all of it is laid out.
    int m_layoutPosition = -1;
    QTimer* m_layoutTimer;
    std::function<void(QMenu*, const QPoint&)> m_extendContextMenu;
    std::function<void(QPainter&, const QRect&)> m_paintOverlay;
};
