#pragma once

#include "widgets/editor/document_layout_pacer.h"
#include "widgets/preview/markdown_document_builder.h"

#include <QPointer>
#include <QTextBrowser>

#include <functional>
#include <memory>

class LocaleTexts;
class MarkdownPreviewImages;
class ResultMailbox;
class SystemOpener;

// The rendered, read-only view of a note's Markdown: selectable text over the whole note, task boxes that
// toggle their line in the note, code blocks with a language label and a copy control, local images that
// open the image viewer, and links that open with the system opener. Nothing is fetched from the network
// and raw HTML is shown as text. Local images take their room in the document from their files' headers and
// are decoded off the interface thread when they come near the screen (see MarkdownPreviewImages).
//
// Small notes are built at once; large ones are parsed and built into a new document off the user-interface
// thread while the previous one stays on screen (or, when nothing is on screen yet, the note's first part,
// built at once). A shown document is laid out to its end in short slices, so the window keeps answering
// input. The scroll position survives rebuilds.
class MarkdownPreview final : public QTextBrowser {
    Q_OBJECT

public:
    // Notes at least this long (UTF-16 units) are built off the user-interface thread.
    static constexpr qsizetype backgroundBuildThreshold = 48 * 1024;
    // So are notes with more pictures than this: building reads each local picture's file header (a fraction
    // of a millisecond each, but a note may show hundreds).
    static constexpr qsizetype backgroundBuildPictures = 16;
    // While a large note is built, a preview that shows nothing yet shows the note's first part of about
    // this many UTF-16 units (cut at a blank line outside code).
    static constexpr qsizetype leadingPartSize = 6 * 1024;

    // `locale` and `opener` may be null (English texts; links and "Open" do nothing).
    MarkdownPreview(const LocaleTexts* locale, SystemOpener* opener, QWidget* parent = nullptr);
    ~MarkdownPreview() override;

    // Room left free at both sides of the rendered text (none by default).
    void setSideMargins(int pixels) { setViewportMargins(pixels, 0, pixels, 0); }

    // Shows the note's stored content. Nothing happens when it is what is shown already.
    void setContent(const QString& content);
    // Tells which titles a link between notes can open; links to others are drawn as broken. Without it every
    // link counts as one that opens. Call refreshNoteLinks() when the answer may have changed.
    void setNoteLinkCheck(std::function<bool(const QString& title)> opens);
    void refreshNoteLinks();
    QString content() const { return m_wanted; }

    // What is on screen now (a build of an earlier content while a newer one is in progress).
    const MarkdownPreviewDocument& shown() const { return m_shown; }
    // True while a build for the latest content has not yet been shown.
    bool isBuilding() const { return !answers(m_shown); }
    // True once what is on screen is laid out to its end (the scroll range is final).
    bool isLaidOut() const { return m_pacer->isFinished(); }

    // Where the interactive parts are, in viewport coordinates (empty when not laid out).
    QRect taskBoxRect(int number) const;
    QRect copyControlRect(int codeBlock) const;
    QRect imageRect(int image) const;

    // The text of a code block's copy control, in the current language.
    QString copyControlText() const;

    // The decoded pictures, for tests and measuring.
    const MarkdownPreviewImages& pictures() const { return *m_pictures; }

    // Acts as a click on the parts.
    void toggleTask(int number);
    void copyCode(int codeBlock);
    void activateImage(int image);
    void activateLink(int link);
    void activateNoteLink(int link);

signals:
    // A task box was clicked: the note's new text, to be stored (emitted even when nothing changed).
    void contentEdited(const QString& content);
    // A new document is on screen.
    void documentShown();
    // A link between notes was clicked: the title it names.
    void noteLinkActivated(const QString& title);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    // A paragraph shown in several blocks is copied as the one text it is.
    QMimeData* createMimeDataFromSelection() const override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    MarkdownPreviewStyle currentStyle() const;
    // True when `built` shows the wanted content in the wanted look. The width images are scaled to counts
    // only for a document that has images: a view that gets its size when first shown rebuilds no other.
    bool answers(const MarkdownPreviewDocument& built) const;
    void restyle();
    void rebuild();
    QSet<QString> missingNoteLinks() const;
    void present(MarkdownPreviewDocument built);
    void onAnchorClicked(const QUrl& url);
    int copyControlAt(const QPoint& viewportPos) const;
    // From the top of one block to the bottom of another (plus extraBottom), `left` to the right edge.
    QRectF spanRect(int firstPosition, int lastPosition, qreal left, qreal extraBottom) const;
    QRectF codeBox(int codeBlock) const;
    // The document positions on screen now, first and last.
    std::pair<int, int> visiblePositions() const;
    QPoint scrollOffset() const;
    void paintCodeBlock(QPainter& painter, const PreviewCodeBlock& block, int index);
    // Asks for the pictures on screen and a screen above and below it.
    void askForPictures(std::pair<int, int> visible);

    const LocaleTexts* m_locale;
    SystemOpener* m_opener;
    QString m_wanted;
    std::function<bool(const QString& title)> m_noteLinkOpens;
    // The keys of the wanted content's links between notes that open no note.
    QSet<QString> m_missingNoteLinks;
    MarkdownPreviewStyle m_style;
    MarkdownPreviewDocument m_shown;
    // Where a build on a pool thread hands its document back (threading/handover.h).
    ResultMailbox* m_builds;
    bool m_buildRunning = false;
    DocumentLayoutPacer* m_pacer;
    MarkdownPreviewImages* m_pictures;
    bool m_buildQueued = false;
    int m_hoveredCopy = -1;
    int m_pressedCopy = -1;
};
