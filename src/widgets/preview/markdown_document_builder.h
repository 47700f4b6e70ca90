#pragma once

#include "theme/tamsel_theme.h"

#include <QList>
#include <QRgb>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QTextFormat>
#include <QUrl>

#include <memory>


// How a preview looks; a change of any field asks for a new document.
struct MarkdownPreviewStyle final {
    bool dark = true;
    QRgb accent = TamselTheme::defaultAccent;
    // Images wider than this (logical pixels) are scaled down to it.
    int maxImageWidth = 640;
    // Task boxes and framed images are drawn for this pixel density.
    qreal devicePixelRatio = 2.0;
    QString textFamily = QStringLiteral("Inter");
    // Latin text is set without the font's optional features (kerning pairs, ligatures), which costs about a
    // third less time to lay out; scripts that need shaping are still shaped. For long notes.
    bool simpleShaping = false;
    // The last paragraph of a document that does not show the whole note.
    QString truncationNotice = QStringLiteral("The preview ends here: the rest of this note is too long to show.");
    // Links between notes (`[[Title]]`) whose title no note has, as keys (see noteLinkKey()): drawn as broken
    // links, in the muted text colour with a dashed underline and this tooltip.
    QSet<QString> missingNoteLinks;
    QString missingNoteLinkTooltip = QStringLiteral("No note has this title yet");

    bool operator==(const MarkdownPreviewStyle&) const = default;
};

// The colours of the preview for one brightness.
struct MarkdownPreviewColors final {
    QRgb text, heading, codeBackground, codeBorder, codeHeader, codeLabel, bullet, quote, imageBorder, background;
    static MarkdownPreviewColors forBrightness(bool dark);
};

// A task box the preview shows: its number in document order and where the parser found the item's list
// marker in the note (1-based line, 1-based UTF-8 byte column), so a click toggles that very line.
struct PreviewTask final {
    int number = 0;
    int line = 0;
    int column = 0;
    bool checked = false;
    int position = 0; // of the box in the document
};

// A code block: a spacer block under the header strip, then its lines. The box around them is painted
// from `left` to the right edge, from the spacer's top to 12 pixels below the last line.
struct PreviewCodeBlock final {
    int firstPosition = 0; // of the spacer block
    int lastPosition = 0;  // of the last line's block
    qreal left = 0;
    QString code;  // the code element's whole text, as copied
    QString label; // the language in upper case, or "CODE"
};

// A block quote: its bar is painted at `left`, from the first block's top to the last block's bottom.
struct PreviewQuote final {
    int firstPosition = 0;
    int lastPosition = 0;
    qreal left = 0;
};

struct PreviewImage final {
    QString path;
    // Shown as a picture: a local file whose header tells its size. (Decoding it may still fail later.)
    bool loaded = false;
    QString description; // what the picture reads as: its alternative text or title, as shown
    QSizeF shownSize;    // in logical pixels, when loaded
    int position = -1;   // of the picture, or of its fallback text, in the document
};

// The document a note's preview shows, with what its interactive parts need. Built on any thread; the
// document has no parent and belongs to the thread that built it until moved.
struct MarkdownPreviewDocument final {
    std::unique_ptr<QTextDocument> document;
    QString content; // the note's text the document was built from
    MarkdownPreviewStyle style;
    QList<PreviewTask> tasks;
    QList<PreviewCodeBlock> codeBlocks;
    QList<PreviewQuote> quotes;
    QList<PreviewImage> images;
    QStringList links; // link addresses, by anchor index
    QStringList noteLinks; // titles of the links between notes, by anchor index
    // The note was longer than the preview shows (see maxSourceLength; a note that makes too many blocks
    // also stops early): the document ends with the style's truncation notice.
    bool truncated = false;

    // Of a longer note, only this many UTF-16 units (up to the end of a line) are read.
    static constexpr qsizetype maxSourceLength = 2 * 1024 * 1024;

    // A local picture is an object of this type in the document, as large as it is shown and drawn by the
    // view that shows the document (which decodes it when it comes near the screen). Its format holds the
    // file's path, the colour of its frame and the colour shown until it is decoded.
    static constexpr int pictureObjectType = QTextFormat::UserObject + 1;
    static constexpr int picturePathProperty = QTextFormat::UserProperty + 1;
    static constexpr int pictureBorderProperty = QTextFormat::UserProperty + 2;
    static constexpr int pictureFillProperty = QTextFormat::UserProperty + 3;
    // Set on a block that goes on with the text of the block before it: a paragraph or line too long to lay
    // out in one piece is shown in several blocks, and copied as the one text it is.
    static constexpr int continuationProperty = QTextFormat::UserProperty + 4;

    // Header strip height of a code block; the code starts 12 pixels below it. Code blocks and quotes are
    // listed in document order.
    static constexpr int codeHeaderHeight = 28;

    // What a click on an anchor of the document means.
    enum class AnchorKind { none, link, image, task, noteLink };
    struct Anchor {
        AnchorKind kind = AnchorKind::none;
        int index = -1;
    };
    static Anchor anchorFor(const QUrl& url);

    // Shows a task box ticked or not without rebuilding the document.
    void setTaskChecked(int number, bool checked);

    // The plain text of a selection from `start` to `end` as the document's copy gives it (a character for
    // each position), without the line breaks before blocks that continue the block before them.
    QString joinContinuations(const QString& copied, int start, int end) const;
};

// Parses `content` as GitHub-flavoured Markdown (tables, strikethrough, autolinks, task lists, footnotes)
// and links between notes (`[[Title]]`, `[[Title|shown text]]`, shown as links to the note, their title
// as tooltip) after the preview's line-break processing and renders it into one document. Raw HTML is shown
// as its text; only local image files are read; nothing else is ever loaded.
MarkdownPreviewDocument buildMarkdownPreview(const QString& content, const MarkdownPreviewStyle& style);

// The beginning of a long note, of `size` to 4 * `size` units, to show at once while the whole note is built
// (it is built on the interface thread): up to the first blank line outside code fences, or else up to the
// end of a line, or else (one very long line) up to a space or anywhere but inside a surrogate pair; and up
// to the line before its picture number `maxPictures` + 1 (building reads each picture's file header). It
// looks like the top of the whole note (a reference or footnote defined further down shows as written until
// then; a paragraph cut short ends early). Empty for a note not longer than 4 * `size`.
QString leadingPartOf(const QString& content, qsizetype size, qsizetype maxPictures);
