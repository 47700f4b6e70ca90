#include "widgets/preview/markdown_preview.h"

#include "models/note_links.h"

#include "providers/locale_texts.h"
#include "services/link_service.h"
#include "services/markdown_text.h"
#include "theme/app_fonts.h"
#include "theme/material_icons.h"
#include "theme/tamsel_colors.h"
#include "theme/tamsel_theme.h"
#include "threading/handover.h"
#include "widgets/dialogs/image_processor_dialog.h"
#include "widgets/preview/markdown_preview_accessible.h"
#include "widgets/preview/markdown_preview_images.h"
#include "widgets/shared/painted_part_accessible.h"
#include "widgets/shared/toast_host.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QThreadPool>

namespace {

constexpr int kHeaderSidePadding = 12;

QFont labelFont() {
    QFont font = AppFonts::inter(11, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return font;
}

QString copyText(const LocaleTexts* locale) {
    return locale ? locale->copyCodeBtn() : QStringLiteral("Copy Code");
}

// The copy control at the right end of a code block's header strip: icon, gap, text, with padding.
QRect copyControlIn(const QRectF& box, const LocaleTexts* locale) {
    const QFontMetrics metrics(AppFonts::inter(11, QFont::DemiBold));
    const int width = 6 + 12 + 4 + metrics.horizontalAdvance(copyText(locale)) + 6;
    const int height = 22;
    const int right = int(box.right()) - kHeaderSidePadding + 6;
    const int top = int(box.top()) + (MarkdownPreviewDocument::codeHeaderHeight - height) / 2;
    return QRect(right - width, top, width, height);
}

} // namespace

MarkdownPreview::MarkdownPreview(const LocaleTexts* locale, SystemOpener* opener, QWidget* parent)
    : QTextBrowser(parent), m_locale(locale), m_opener(opener), m_builds(new ResultMailbox(this)),
      m_pacer(new DocumentLayoutPacer(this)), m_pictures(new MarkdownPreviewImages(this)) {
    registerAccessibleMaker("QWidget", &makeMarkdownPreviewPartsAccessible);
    setObjectName(QStringLiteral("markdownPreview"));
    setAccessibleName(QStringLiteral("Preview"));
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    viewport()->setMouseTracking(true);
    // Text can be selected with the keyboard too, but a read-only view shows no caret.
    setCursorWidth(0);
    m_style = currentStyle();
    connect(this, &QTextBrowser::anchorClicked, this, &MarkdownPreview::onAnchorClicked);
    connect(m_pictures, &MarkdownPreviewImages::pictureReady, viewport(), qOverload<>(&QWidget::update));
    if (m_locale) {
        connect(m_locale->change(), &LocaleChange::changed, this, [this] {
            viewport()->update(); // the copy control's text
            if (currentStyle() != m_style)
                rebuild();
        });
    }
    restyle();
}

MarkdownPreview::~MarkdownPreview() {
    // A build still running finishes on its own and finds the mailbox gone with this preview: its document is
    // dropped there, and closing a large note never waits for it.
    m_pacer->attach(nullptr);
    setDocument(nullptr);
}

MarkdownPreviewStyle MarkdownPreview::currentStyle() const {
    MarkdownPreviewStyle style;
    style.dark = TamselTheme::of(this).dark;
    style.accent = TamselTheme::of(this).accent().rgba();
    style.devicePixelRatio = qMax<qreal>(2.0, devicePixelRatio());
    style.textFamily = AppFonts::interFamily();
    // Images keep their natural size up to the width the preview offers.
    const int width = viewport()->width() > 100 ? viewport()->width() : 640;
    style.maxImageWidth = qMax(100, width - 8);
    style.simpleShaping = m_wanted.size() >= backgroundBuildThreshold;
    if (m_locale) {
        style.truncationNotice = m_locale->previewTruncatedNotice();
        style.missingNoteLinkTooltip = m_locale->noteLinkMissingTooltip();
    }
    style.missingNoteLinks = m_missingNoteLinks;
    return style;
}

QSet<QString> MarkdownPreview::missingNoteLinks() const {
    QSet<QString> missing;
    if (!m_noteLinkOpens)
        return missing;
    for (const NoteLink& link : noteLinksIn(m_wanted)) {
        QString key = noteLinkKey(link.title);
        if (!missing.contains(key) && !m_noteLinkOpens(link.title))
            missing.insert(std::move(key));
    }
    return missing;
}

void MarkdownPreview::setNoteLinkCheck(std::function<bool(const QString& title)> opens) {
    m_noteLinkOpens = std::move(opens);
    refreshNoteLinks();
}

void MarkdownPreview::refreshNoteLinks() {
    QSet<QString> missing = missingNoteLinks();
    if (missing == m_missingNoteLinks)
        return;
    m_missingNoteLinks = std::move(missing);
    rebuild();
}

bool MarkdownPreview::answers(const MarkdownPreviewDocument& built) const {
    if (built.content != m_wanted)
        return false;
    MarkdownPreviewStyle look = built.style;
    if (built.images.isEmpty())
        look.maxImageWidth = m_style.maxImageWidth;
    return look == m_style;
}

void MarkdownPreview::restyle() {
    const bool dark = TamselTheme::of(this).dark;
    QPalette palette = this->palette();
    const QColor background = QColor::fromRgba(MarkdownPreviewColors::forBrightness(dark).background);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Text, TamselColors::previewText.color(dark));
    QColor selection = TamselTheme::of(this).accent();
    selection.setAlpha(90);
    palette.setColor(QPalette::Highlight, selection);
    palette.setColor(QPalette::HighlightedText, palette.color(QPalette::Text));
    viewport()->setPalette(palette);
    viewport()->setAutoFillBackground(true);
    // The view fills a list's discs with its own text colour (every text of the document has its own).
    const QColor bullet = QColor::fromRgba(MarkdownPreviewColors::forBrightness(dark).bullet);
    QPalette own = this->palette();
    if (own.color(QPalette::Text) != bullet) {
        own.setColor(QPalette::Text, bullet);
        setPalette(own);
    }
}

void MarkdownPreview::setContent(const QString& content) {
    if (content == m_wanted && !m_shown.content.isNull() && !isBuilding())
        return;
    m_wanted = content;
    m_missingNoteLinks = missingNoteLinks();
    rebuild();
}

void MarkdownPreview::rebuild() {
    m_style = currentStyle();
    if (!isBuilding() && m_shown.document)
        return;
    if (!isVisible() && m_shown.document)
        return; // built when shown again
    if (m_buildRunning) {
        m_buildQueued = true;
        return;
    }
    if (m_wanted.size() < backgroundBuildThreshold &&
        m_wanted.count(QLatin1String("![")) <= backgroundBuildPictures) {
        present(buildMarkdownPreview(m_wanted, m_style));
        return;
    }
    m_buildRunning = true;
    handoff::runThen(
        *QThreadPool::globalInstance(), *m_builds,
        [content = m_wanted, style = m_style] {
            auto built = std::make_shared<MarkdownPreviewDocument>(buildMarkdownPreview(content, style));
            // Without a thread, the document can be taken by the interface thread, or deleted anywhere when
            // the preview is gone by then.
            built->document->moveToThread(nullptr);
            return built;
        },
        [this](const std::shared_ptr<MarkdownPreviewDocument>& built) {
            m_buildRunning = false;
            // The builder let go of the document; it joins this thread here (or is dropped unused).
            built->document->moveToThread(thread());
            if (answers(*built))
                present(std::move(*built));
            if (m_buildQueued) {
                m_buildQueued = false;
                rebuild();
            }
        });
    if (m_shown.content.isEmpty()) {
        // Nothing of the note is on screen yet: its first part is, at once, until the whole note is built.
        const QString head = leadingPartOf(m_wanted, leadingPartSize, backgroundBuildPictures);
        if (!head.isEmpty())
            present(buildMarkdownPreview(head, m_style));
    }
}

void MarkdownPreview::present(MarkdownPreviewDocument built) {
    const int scroll = verticalScrollBar()->value();
    m_hoveredCopy = m_pressedCopy = -1;
    std::unique_ptr<QTextDocument> old = std::move(m_shown.document);
    m_shown = std::move(built);
    // The document's pictures are drawn (and decoded when near the screen) by this view.
    m_shown.document->documentLayout()->registerHandler(MarkdownPreviewDocument::pictureObjectType,
                                                        m_pictures);
    setDocument(m_shown.document.get());
    setCursorWidth(0); // each document's layout has its own
    if (scroll > 0) {
        // The new document is laid out lazily; lay it out a screen past the old position so the scroll
        // range reaches it, then go back there.
        const qreal needed = scroll + 2.0 * viewport()->height();
        QAbstractTextDocumentLayout* layout = document()->documentLayout();
        int step = 32;
        QTextBlock block = document()->begin();
        while (block.isValid() && layout->blockBoundingRect(block).bottom() < needed) {
            QTextBlock further = document()->findBlockByNumber(block.blockNumber() + step);
            block = further.isValid() ? further : document()->lastBlock();
            if (!further.isValid()) {
                layout->blockBoundingRect(block);
                break;
            }
            step *= 2;
        }
        // The layout reports its new height a moment later; the range follows then.
        if (verticalScrollBar()->maximum() < scroll)
            verticalScrollBar()->setMaximum(scroll);
    }
    verticalScrollBar()->setValue(scroll);
    m_pacer->attach(m_shown.document.get());
    if (old)
        old.release()->deleteLater();
    viewport()->update();
    emit documentShown();
}

QVariant MarkdownPreview::loadResource(int, const QUrl&) {
    // Everything the preview shows is in the document already; nothing is ever read or fetched.
    return {};
}

QMimeData* MarkdownPreview::createMimeDataFromSelection() const {
    QMimeData* data = QTextBrowser::createMimeDataFromSelection();
    const QTextCursor cursor = textCursor();
    if (data && cursor.hasSelection() && !cursor.hasComplexSelection() &&
        m_shown.document.get() == document())
        data->setText(
            m_shown.joinContinuations(data->text(), cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

QPoint MarkdownPreview::scrollOffset() const {
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QRectF MarkdownPreview::spanRect(int firstPosition, int lastPosition, qreal left, qreal extraBottom) const {
    if (!document())
        return {};
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    const QRectF first = layout->blockBoundingRect(document()->findBlock(firstPosition));
    const QTextBlock lastBlock = document()->findBlock(lastPosition);
    qreal bottom = layout->blockBoundingRect(lastBlock).bottom();
    // A line taller than its text (a minimum line height) has the extra room above the text, which the
    // block's rectangle leaves out: the span reaches the last line's real bottom.
    if (const QTextLayout* lines = lastBlock.layout(); lines && lines->lineCount() > 0) {
        const QTextLine line = lines->lineAt(lines->lineCount() - 1);
        bottom = qMax(bottom, lines->position().y() + line.y() + line.height());
    }
    return QRectF(left, first.top(), viewport()->width() - left, bottom + extraBottom - first.top())
        .translated(-scrollOffset());
}

QRectF MarkdownPreview::codeBox(int codeBlock) const {
    const PreviewCodeBlock& block = m_shown.codeBlocks[codeBlock];
    return spanRect(block.firstPosition, block.lastPosition, block.left, 12);
}

std::pair<int, int> MarkdownPreview::visiblePositions() const {
    if (!document())
        return {0, -1};
    // Only what is on screen is measured, so a long note is never laid out further than needed.
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    const QPoint offset = scrollOffset();
    const int top = layout->hitTest(QPointF(0, offset.y()), Qt::FuzzyHit);
    const int bottom =
        layout->hitTest(QPointF(viewport()->width(), offset.y() + viewport()->height()), Qt::FuzzyHit);
    return {qMax(0, top), bottom < 0 ? document()->characterCount() : bottom};
}

template <typename Span>
static std::pair<qsizetype, qsizetype> spansWithin(const QList<Span>& spans, std::pair<int, int> positions) {
    // Spans are in document order and do not overlap, so both ends are ordered too.
    const auto from =
        std::lower_bound(spans.begin(), spans.end(), positions.first,
                         [](const Span& span, int position) { return span.lastPosition < position; });
    const auto to = std::upper_bound(from, spans.end(), positions.second, [](int position, const Span& span) {
        return position < span.firstPosition;
    });
    return {from - spans.begin(), to - spans.begin()};
}

QRect MarkdownPreview::taskBoxRect(int number) const {
    if (number < 0 || number >= m_shown.tasks.size() || !document())
        return {};
    const QTextBlock block = document()->findBlock(m_shown.tasks[number].position);
    // Asking for the block's rectangle lays the document out as far as the block.
    const QPointF origin = document()->documentLayout()->blockBoundingRect(block).topLeft();
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return {};
    const int offset = m_shown.tasks[number].position - block.position();
    const QTextLine line = layout->lineForTextPosition(offset);
    const qreal x = origin.x() + line.cursorToX(offset);
    const qreal y = origin.y() + line.y() + (line.height() - 18) / 2;
    return QRectF(x, y, 18, 18).translated(-scrollOffset()).toAlignedRect();
}

QRect MarkdownPreview::copyControlRect(int codeBlock) const {
    if (codeBlock < 0 || codeBlock >= m_shown.codeBlocks.size())
        return {};
    return copyControlIn(codeBox(codeBlock), m_locale);
}

QString MarkdownPreview::copyControlText() const {
    return copyText(m_locale);
}

QRect MarkdownPreview::imageRect(int image) const {
    if (!document())
        return {};
    const QString href = QStringLiteral("zv-preview:image/") + QString::number(image);
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != href)
                continue;
            const QPointF origin = document()->documentLayout()->blockBoundingRect(block).topLeft();
            const QTextLayout* layout = block.layout();
            const int offset = fragment.position() - block.position();
            const QTextLine line = layout->lineForTextPosition(offset);
            if (!line.isValid())
                return {};
            const qreal left = line.cursorToX(offset);
            const qreal right = line.cursorToX(offset + fragment.length());
            return QRectF(origin.x() + left, origin.y() + line.y(), right - left, line.height())
                .translated(-scrollOffset())
                .toAlignedRect();
        }
    }
    return {};
}

int MarkdownPreview::copyControlAt(const QPoint& viewportPos) const {
    const auto [from, to] = spansWithin(m_shown.codeBlocks, visiblePositions());
    for (qsizetype i = from; i < to; ++i) {
        if (copyControlRect(int(i)).contains(viewportPos))
            return int(i);
    }
    return -1;
}

void MarkdownPreview::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        const std::pair<int, int> visible = visiblePositions();
        const auto [codeFrom, codeTo] = spansWithin(m_shown.codeBlocks, visible);
        for (qsizetype i = codeFrom; i < codeTo; ++i)
            paintCodeBlock(painter, m_shown.codeBlocks[i], int(i));
        // Quotes may nest, so every quote that begins on or before the screen's end is looked at.
        const QColor accent = QColor::fromRgba(m_shown.style.accent);
        for (const PreviewQuote& quote : std::as_const(m_shown.quotes)) {
            if (quote.firstPosition > visible.second)
                break;
            if (quote.lastPosition < visible.first)
                continue;
            const QRectF bar = spanRect(quote.firstPosition, quote.lastPosition, quote.left, 0);
            painter.fillRect(QRectF(bar.left(), bar.top(), 3, bar.height()), accent);
        }
        askForPictures(visible);
    }
    QTextBrowser::paintEvent(event);
}

void MarkdownPreview::askForPictures(std::pair<int, int> visible) {
    std::pair<int, int> near{0, -1};
    if (document() && !m_shown.images.isEmpty()) {
        // A screen above and below what is shown, so that a picture scrolled to is usually there already.
        QAbstractTextDocumentLayout* layout = document()->documentLayout();
        const int top = verticalScrollBar()->value();
        const int height = viewport()->height();
        near.first = qMax(0, layout->hitTest(QPointF(0, top - height), Qt::FuzzyHit));
        near.second = layout->hitTest(QPointF(viewport()->width(), top + 2 * height), Qt::FuzzyHit);
        if (near.second < 0)
            near.second = document()->characterCount();
    }
    m_pictures->wantAround(m_shown.images, visible, near, viewport()->devicePixelRatioF());
}

void MarkdownPreview::paintCodeBlock(QPainter& painter, const PreviewCodeBlock& block, int index) {
    const MarkdownPreviewColors colors = MarkdownPreviewColors::forBrightness(m_shown.style.dark);
    const QColor accent = QColor::fromRgba(m_shown.style.accent);
    const QRectF box = codeBox(index);
    painter.save();
    QPainterPath outline;
    outline.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(outline, QColor::fromRgba(colors.codeBackground));
    // Header strip with the top corners rounded inside the border.
    QPainterPath header;
    header.setFillRule(Qt::WindingFill); // the union of the two shapes, not their difference
    const QRectF strip(box.left() + 1, box.top() + 1, box.width() - 2,
                       MarkdownPreviewDocument::codeHeaderHeight - 1);
    header.addRoundedRect(strip, 7, 7);
    header.addRect(strip.adjusted(0, 7, 0, 0));
    painter.fillPath(header.simplified(), QColor::fromRgba(colors.codeHeader));
    painter.setPen(QPen(QColor::fromRgba(colors.codeBorder), 1));
    painter.drawPath(outline);

    const QColor grey(colors.codeLabel);
    const qreal middle = box.top() + MarkdownPreviewDocument::codeHeaderHeight / 2.0;
    MaterialIcons::paint(painter, QRectF(box.left() + kHeaderSidePadding, middle - 7, 14, 14),
                         MaterialIcon::code, 14, grey);
    painter.setFont(labelFont());
    painter.setPen(grey);
    painter.drawText(QRectF(box.left() + kHeaderSidePadding + 20, middle - 10, box.width() / 2, 20),
                     Qt::AlignLeft | Qt::AlignVCenter, block.label);

    const QRect copy = copyControlIn(box, m_locale);
    if (index == m_hoveredCopy) {
        QColor hover = accent;
        hover.setAlpha(m_pressedCopy == index ? 60 : 30);
        painter.setPen(Qt::NoPen);
        painter.setBrush(hover);
        painter.drawRoundedRect(copy, 4, 4);
    }
    MaterialIcons::paint(painter, QRectF(copy.left() + 6, copy.center().y() - 5.5, 12, 12),
                         MaterialIcon::contentCopy, 12, accent);
    painter.setFont(AppFonts::inter(11, QFont::DemiBold));
    painter.setPen(accent);
    painter.drawText(QRect(copy.left() + 22, copy.top(), copy.width() - 22, copy.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, copyText(m_locale));
    painter.restore();
}

void MarkdownPreview::mouseMoveEvent(QMouseEvent* event) {
    QTextBrowser::mouseMoveEvent(event);
    const int hovered = copyControlAt(event->position().toPoint());
    if (hovered != m_hoveredCopy) {
        m_hoveredCopy = hovered;
        viewport()->update();
    }
    if (hovered >= 0)
        viewport()->setCursor(Qt::PointingHandCursor);
}

void MarkdownPreview::mousePressEvent(QMouseEvent* event) {
    const int copy = event->button() == Qt::LeftButton ? copyControlAt(event->position().toPoint()) : -1;
    if (copy >= 0) {
        m_pressedCopy = copy;
        viewport()->update();
        event->accept();
        return;
    }
    QTextBrowser::mousePressEvent(event);
}

void MarkdownPreview::mouseReleaseEvent(QMouseEvent* event) {
    if (m_pressedCopy >= 0) {
        const int pressed = std::exchange(m_pressedCopy, -1);
        if (copyControlAt(event->position().toPoint()) == pressed)
            copyCode(pressed);
        viewport()->update();
        event->accept();
        return;
    }
    QTextBrowser::mouseReleaseEvent(event);
}

void MarkdownPreview::leaveEvent(QEvent* event) {
    if (m_hoveredCopy >= 0) {
        m_hoveredCopy = -1;
        viewport()->update();
    }
    QTextBrowser::leaveEvent(event);
}

void MarkdownPreview::changeEvent(QEvent* event) {
    QTextBrowser::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        restyle();
        if (currentStyle() != m_style)
            rebuild();
    }
}

void MarkdownPreview::showEvent(QShowEvent* event) {
    QTextBrowser::showEvent(event);
    if (isBuilding() || currentStyle() != m_style)
        rebuild();
}

void MarkdownPreview::resizeEvent(QResizeEvent* event) {
    QTextBrowser::resizeEvent(event);
    // Wider images are scaled to the width: a much narrower or wider view asks for a new build.
    const MarkdownPreviewStyle style = currentStyle();
    if (!m_shown.images.isEmpty() && style.maxImageWidth != m_style.maxImageWidth)
        rebuild();
}

void MarkdownPreview::onAnchorClicked(const QUrl& url) {
    const MarkdownPreviewDocument::Anchor anchor = MarkdownPreviewDocument::anchorFor(url);
    switch (anchor.kind) {
    case MarkdownPreviewDocument::AnchorKind::task:
        toggleTask(anchor.index);
        break;
    case MarkdownPreviewDocument::AnchorKind::image:
        activateImage(anchor.index);
        break;
    case MarkdownPreviewDocument::AnchorKind::link:
        activateLink(anchor.index);
        break;
    case MarkdownPreviewDocument::AnchorKind::noteLink:
        activateNoteLink(anchor.index);
        break;
    case MarkdownPreviewDocument::AnchorKind::none:
        break;
    }
}

void MarkdownPreview::activateNoteLink(int link) {
    if (link >= 0 && link < m_shown.noteLinks.size())
        emit noteLinkActivated(m_shown.noteLinks[link]);
}

void MarkdownPreview::toggleTask(int number) {
    if (number < 0 || number >= m_shown.tasks.size())
        return;
    // A box of an older text still on screen while the newer one is built would toggle the older text.
    if (isBuilding())
        return;
    const PreviewTask task = m_shown.tasks[number];
    const QString toggled = MarkdownText::toggleTaskAtSourcePosition(m_shown.content, task.line, task.column);
    if (toggled != m_shown.content) {
        // Only one mark changed: the document shows it at once and stays the one for the new text, so the
        // store's echo of the edit costs nothing and the scroll position stays where it is.
        m_shown.setTaskChecked(number, !task.checked);
        m_shown.content = toggled;
        m_wanted = toggled;
    }
    emit contentEdited(toggled);
}

void MarkdownPreview::copyCode(int codeBlock) {
    if (codeBlock < 0 || codeBlock >= m_shown.codeBlocks.size())
        return;
    QGuiApplication::clipboard()->setText(m_shown.codeBlocks[codeBlock].code);
    ToastHost* toasts = ToastHost::of(this);
    toasts->hideCurrentToast();
    toasts->showToast({m_locale ? m_locale->codeCopiedToast() : QStringLiteral("Code copied to clipboard!"),
                       Toast::shortMs,
                       {},
                       {}});
}

void MarkdownPreview::activateImage(int image) {
    if (image < 0 || image >= m_shown.images.size())
        return;
    (new ImageProcessorDialog(m_shown.images[image].path, m_opener, this))->open();
}

void MarkdownPreview::activateLink(int link) {
    if (link < 0 || link >= m_shown.links.size() || m_shown.links[link].isEmpty())
        return;
    LinkService(m_opener).openUrlOrPath(m_shown.links[link]);
}
