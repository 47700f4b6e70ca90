#pragma once

// The builder behind buildMarkdownPreview, shared by its two source files.

#include "widgets/preview/markdown_document_builder.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>

#include <cmark-gfm.h>

namespace MarkdownPreviewBuild {

constexpr qreal kParagraphLineHeight = 14 * 1.6;
constexpr qreal kCodeLineHeight = 13 * 1.5;
constexpr int kBlockSpacing = 8;

// Bounds that keep a hostile or runaway note from exhausting the stack, memory or the interface thread.
// Blocks and inlines nested deeper than kMaxDepth show as their plain text; lists and quotes stop moving
// right after kMaxIndent levels; a table of more than kMaxTableColumns columns or kMaxTableCells cells shows
// its rows as text; a paragraph or line longer than kMaxBlockChars continues in a new block (a block is laid
// out in one piece); after kMaxBlocks blocks the document ends with a notice.
constexpr int kMaxDepth = 24;
constexpr int kMaxIndent = 8;
constexpr int kMaxTableColumns = 64;
constexpr int kMaxTableCells = 20000;
constexpr int kMaxBlockChars = 4096;
constexpr int kMaxBlocks = 100000;

// Everything a document links to by itself is named in this scheme; the note's own addresses never are.
inline const QString kAnchorScheme = QStringLiteral("zv-preview");

inline QString anchorHref(const char* kind, int index) {
    return kAnchorScheme + u':' + QLatin1String(kind) + u'/' + QString::number(index);
}

inline void setPixelSize(QTextCharFormat& format, int pixels) {
    format.setProperty(QTextFormat::FontPixelSize, pixels);
}

inline QString utf8(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

inline bool isType(cmark_node* node, const char* name) {
    return qstrcmp(cmark_node_get_type_string(node), name) == 0;
}

// The plain text of an inline subtree (an image's alternative text), without recursion.
QString plainText(cmark_node* node);
// The plain text of a block subtree, a line per paragraph, heading, item or code line, without recursion.
QString blockText(cmark_node* node);

class Builder final {
public:
    Builder(MarkdownPreviewDocument& result)
        : m_result(result), m_doc(result.document.get()), m_cursor(m_doc),
          m_colors(MarkdownPreviewColors::forBrightness(result.style.dark)) {}

    // Replaces the links between notes outside code by marks the parser passes through as text, so that
    // their brackets and bars never take part in the Markdown around them; the marks become links where
    // they land in text and their source again in code. A text that holds the marks' characters itself is
    // left alone (its links show as written).
    QString takeNoteLinks(const QString& source);
    void build(cmark_node* root);
    // True when the document stopped before the note's end (kMaxBlocks).
    bool truncated() const { return m_truncated; }
    // Ends the document with a notice that the rest of the note is not shown.
    void appendTruncationNotice();

private:
    struct Context {
        QTextCharFormat text;
        int indent = 0;     // list nesting, in indent steps
        qreal leftMargin = 0; // quotes
        bool tight = false;
    };
    struct ListState {
        bool ordered = false;
        QString bullet; // the mark of an unordered list's items
        int nextOrdinal = 1;
    };

    QTextCharFormat baseText() const;
    void startBlock(const QTextBlockFormat& block, const QTextCharFormat& chars);
    void collapseFreshBlock();
    void leaveFrame(QTextFrame* frame);
    QTextBlockFormat blockFormat(const Context& context, int bottomMargin) const;

    void blocks(cmark_node* parent, const Context& context);
    void block(cmark_node* node, const Context& context);
    void paragraph(cmark_node* node, const Context& context, const QTextCharFormat& text, int bottomMargin,
                   bool isTask = false, bool checked = false, cmark_node* item = nullptr,
                   int skipTaskMark = 0);
    void imageLines(cmark_node* node, const Context& context, const QTextCharFormat& text, int bottomMargin);
    void heading(cmark_node* node, const Context& context);
    void list(cmark_node* node, const Context& context);
    void quote(cmark_node* node, const Context& context);
    void codeBlock(cmark_node* node, const Context& context);
    void table(cmark_node* node, const Context& context);
    void rule(const Context& context);
    void literalBlock(const QString& text, const Context& context);
    bool overBudget();
    // Inserts text into the current block, continuing in new blocks past kMaxBlockChars.
    void insertBoundedText(const QString& text, const QTextCharFormat& format);

    void inlines(cmark_node* parent, const QTextCharFormat& format, int skip = 0);
    // Inserts a text node's text with its marks of links between notes as links.
    void insertTextWithNoteLinks(const QString& text, const QTextCharFormat& format, int& skip);
    // The text with the marks of links between notes put back as the source they replaced.
    QString withNoteLinkSources(QString text) const;
    // Inserts an image, or its fallback text when it cannot be shown; true when the image is shown.
    bool image(cmark_node* node, const QTextCharFormat& format);
    // Inserts text that takes no room and shows nothing, for assistive technology and copying.
    void insertUnseenText(const QString& text);
    // Inserts text of the note, its emoji as pictures (each followed by its text, unseen).
    void insertText(const QString& text, const QTextCharFormat& format);
    void insertEmoji(const QString& emoji, const QTextCharFormat& format);
    void markItem(const QTextCharFormat& text, bool isTask, bool checked, cmark_node* item);
    void insertTaskBox(bool checked, int number);
    const QTextCharFormat& taskMarkFormat();
    QString insertTextSkipping(const QString& text, const QTextCharFormat& format, int& skip);

    MarkdownPreviewDocument& m_result;
    QTextDocument* m_doc;
    QTextCursor m_cursor;
    MarkdownPreviewColors m_colors;
    bool m_fresh = true; // the cursor's block is empty and not yet used
    QList<ListState> m_lists;
    int m_footnoteNumber = 0;
    int m_depth = 0; // of the blocks and inlines being built
    bool m_truncated = false;
    struct NoteLinkMark {
        QString title;
        QString shown;
        QString source;
    };
    QList<NoteLinkMark> m_noteLinkMarks;
    QTextCharFormat m_taskMarkFormat;
    struct EmojiPicture {
        QString name; // of the document's image resource
        QSizeF size;
        int centringPixelSize = 1; // of the picture's font, which places it on the baseline
    };
    QHash<QString, EmojiPicture> m_emoji; // by emoji and font
};

// The length in UTF-16 units of the emoji (with its modifiers and joined emoji) that starts at `i`, or 0.
qsizetype emojiLength(QStringView text, qsizetype i);


} // namespace MarkdownPreviewBuild
