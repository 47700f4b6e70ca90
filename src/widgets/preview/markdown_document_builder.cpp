/*
 * Turns a parsed cmark tree into the blocks, tables and images of a QTextDocument, written from
 * top to bottom with one cursor. build() prepares the document and starts the walk; blocks() and
 * block() call each other down the tree, and the handler for a node opens a text block with
 * startBlock() and leaves its inline content to inlines(). A Context carries the indent, margin
 * and text format down, and m_lists is the stack of open lists. m_fresh says that the cursor
 * stands in an empty block which the next startBlock() must use up. Positions of tasks, quotes and
 * code boxes are gathered in m_result on the way, and a depth limit and a block budget bound the
 * work.
 */
#include "widgets/preview/markdown_document_builder_p.h"

#include "widgets/preview/markdown_preview_resources.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

namespace Res = MarkdownPreviewResources;

namespace MarkdownPreviewBuild {

// A list item the task extension did not recognise (inside a quote) that still starts with a task mark.
bool startsWithTaskMark(const QString& text) {
    // The size is tested first, so the four characters read after it exist. "[x] done" passes;
    // "[x]" alone and "[x]done" do not.
    return text.size() >= 4 && text[0] == u'[' && text[2] == u']' &&
           (text[1] == u' ' || text[1] == u'x' || text[1] == u'X') && (text[3] == u' ' || text[3] == u'\t');
}

// The root of the text formats: it goes into the first Context, and handlers change a copy for
// headings, quotes or notes.
QTextCharFormat Builder::baseText() const {
    QTextCharFormat format;
    format.setFontFamilies({m_result.style.textFamily});
    if (m_result.style.simpleShaping)
        format.setFontStyleStrategy(QFont::PreferNoShaping);
    setPixelSize(format, 14);
    format.setFontWeight(QFont::Normal);
    format.setForeground(QColor::fromRgba(m_colors.text));
    return format;
}

void Builder::startBlock(const QTextBlockFormat& block, const QTextCharFormat& chars) {
    // A new document and the place after a table already have an empty block. It is formatted in
    // place, since inserting another would leave a blank line above the content.
    if (m_fresh) {
        m_cursor.setBlockFormat(block);
        m_cursor.setBlockCharFormat(chars);
        m_cursor.setCharFormat(chars);
    } else {
        m_cursor.insertBlock(block, chars);
    }
    m_fresh = false;
}

// insertFrame and insertTable leave the empty block they were given before them: make it take no room.
void Builder::collapseFreshBlock() {
    // A block in use keeps its format; only an empty one waiting for content may be flattened.
    if (!m_fresh)
        return;
    QTextBlockFormat block;
    block.setLineHeight(0, QTextBlockFormat::FixedHeight);
    block.setTopMargin(0);
    block.setBottomMargin(0);
    m_cursor.setBlockFormat(block);
    // An empty block takes its font from the block's character format, so that is made small too.
    QTextCharFormat tiny;
    setPixelSize(tiny, 1);
    m_cursor.setBlockCharFormat(tiny);
}

// The position after the frame's last one lies in the block that follows the table. That block is
// empty, so it is marked fresh for the next startBlock() to take.
void Builder::leaveFrame(QTextFrame* frame) {
    m_cursor.setPosition(frame->lastPosition() + 1);
    m_fresh = true;
}

// The indent counts in steps of the document's indent width and the left margin in pixels, and the
// two add up: indent 2 with margin 14 puts the text at 2 * 24 + 14 = 62 pixels.
QTextBlockFormat Builder::blockFormat(const Context& context, int bottomMargin) const {
    QTextBlockFormat format;
    format.setIndent(context.indent);
    format.setLeftMargin(context.leftMargin);
    format.setBottomMargin(bottomMargin);
    return format;
}

void Builder::build(cmark_node* root) {
    m_doc->setDocumentMargin(0);
    m_doc->setIndentWidth(24);
    QFont font(m_result.style.textFamily);
    font.setPixelSize(14);
    if (m_result.style.simpleShaping)
        font.setStyleStrategy(QFont::PreferNoShaping);
    m_doc->setDefaultFont(font);
    QTextFrameFormat rootFormat = m_doc->rootFrame()->frameFormat();
    rootFormat.setTopMargin(8);
    rootFormat.setBottomMargin(24);
    rootFormat.setLeftMargin(0);
    rootFormat.setRightMargin(0);
    m_doc->rootFrame()->setFrameFormat(rootFormat);
    // Both box images are registered under the names that insertTaskBox() gives its image formats,
    // before a task can refer to them.
    m_doc->addResource(QTextDocument::ImageResource, QUrl(Res::taskBoxName(false)),
                       Res::taskBoxImage(false, m_result.style.accent, m_result.style.devicePixelRatio));
    m_doc->addResource(QTextDocument::ImageResource, QUrl(Res::taskBoxName(true)),
                       Res::taskBoxImage(true, m_result.style.accent, m_result.style.devicePixelRatio));

    Context context;
    context.text = baseText();
    // One edit block around the whole walk makes the document handle the insertions as a single
    // change instead of one by one.
    m_cursor.beginEditBlock();
    blocks(root, context);
    m_cursor.endEditBlock();
}

// Once the flag is set it stays set, so the loops that ask here end one after another up the tree.
bool Builder::overBudget() {
    if (!m_truncated && m_doc->blockCount() >= kMaxBlocks)
        m_truncated = true;
    return m_truncated;
}

void Builder::blocks(cmark_node* parent, const Context& context) {
    // The budget is tested before each sibling. A block that has begun goes on until a loop of its
    // own tests it, so the count can pass kMaxBlocks a little.
    for (cmark_node* node = cmark_node_first_child(parent); node && !overBudget(); node = cmark_node_next(node))
        block(node, context);
}

void Builder::block(cmark_node* node, const Context& context) {
    if (m_depth >= kMaxDepth) {
        // Nested this deep, a block and everything in it show as text.
        if (cmark_node_first_child(node) || cmark_node_get_literal(node))
            literalBlock(withNoteLinkSources(blockText(node)), context);
        return;
    }
    ++m_depth;
    // Takes the depth down again on every return from the switch, so siblings are measured from
    // the same depth.
    const auto leave = qScopeGuard([this] { --m_depth; });
    switch (cmark_node_get_type(node)) {
    case CMARK_NODE_PARAGRAPH:
        paragraph(node, context, context.text, context.tight ? 4 : kBlockSpacing);
        return;
    case CMARK_NODE_HEADING:
        heading(node, context);
        return;
    case CMARK_NODE_LIST:
        list(node, context);
        return;
    case CMARK_NODE_BLOCK_QUOTE:
        quote(node, context);
        return;
    case CMARK_NODE_CODE_BLOCK:
        codeBlock(node, context);
        return;
    case CMARK_NODE_HTML_BLOCK: {
        QString text = withNoteLinkSources(utf8(cmark_node_get_literal(node)));
        // Line ends at the end of the text would show as empty lines, since literalBlock() turns
        // each into a line break.
        while (text.endsWith(u'\n'))
            text.chop(1);
        literalBlock(text, context);
        return;
    }
    case CMARK_NODE_THEMATIC_BREAK:
        rule(context);
        return;
    case CMARK_NODE_FOOTNOTE_DEFINITION: {
        // The number is still 0 at the first definition only, so one rule separates all the notes
        // from the text.
        if (m_footnoteNumber == 0)
            rule(context);
        ++m_footnoteNumber;
        // A copy, so the smaller and paler text holds for this note's blocks and not for what
        // follows.
        Context note = context;
        setPixelSize(note.text, 13);
        note.text.setForeground(QColor::fromRgba(m_colors.quote));
        cmark_node* first = cmark_node_first_child(node);
        // The number shares a block with the note's first paragraph, which is therefore written
        // here and not through block(); the loop below goes on with the next child.
        if (first && cmark_node_get_type(first) == CMARK_NODE_PARAGRAPH) {
            startBlock(blockFormat(note, 4), note.text);
            QTextCharFormat mark = note.text;
            mark.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            m_cursor.insertText(QString::number(m_footnoteNumber) + u' ', mark);
            inlines(first, note.text);
            first = cmark_node_next(first);
        }
        for (; first; first = cmark_node_next(first))
            block(first, note);
        return;
    }
    default:
        // The table type is registered by an extension at run time, so it is no constant for a
        // case label and is told by its name. Other types without a case pass straight to their
        // children.
        if (isType(node, "table"))
            table(node, context);
        else
            blocks(node, context);
    }
}

// `item` is set when the paragraph opens a list item, and then the marker is written before the
// text. `skipTaskMark` is the number of leading characters that the marker already stands for.
void Builder::paragraph(cmark_node* node, const Context& context, const QTextCharFormat& text, int bottomMargin,
                        bool isTask, bool checked, cmark_node* item, int skipTaskMark) {
    // A paragraph of nothing but images is spaced by their frames, not by the text's line height.
    bool onlyImages = cmark_node_first_child(node) != nullptr && !isTask;
    // Line breaks and white space between images do not count as text; the loop ends at the first
    // child that is neither these nor an image.
    for (cmark_node* child = cmark_node_first_child(node); child && onlyImages; child = cmark_node_next(child)) {
        const cmark_node_type type = cmark_node_get_type(child);
        const bool blank = type == CMARK_NODE_SOFTBREAK || type == CMARK_NODE_LINEBREAK ||
                           (type == CMARK_NODE_TEXT && utf8(cmark_node_get_literal(child)).trimmed().isEmpty());
        if (type != CMARK_NODE_IMAGE && !blank)
            onlyImages = false;
    }
    // A list item keeps its images inline, because its marker must stand on the same line.
    if (onlyImages && !item) {
        imageLines(node, context, text, bottomMargin);
        return;
    }
    QTextBlockFormat format = blockFormat(context, bottomMargin);
    if (!onlyImages)
        format.setLineHeight(kParagraphLineHeight, QTextBlockFormat::MinimumHeight);
    startBlock(format, text);
    // The marker comes after startBlock(), whose block format it changes, and before the text it
    // stands in front of.
    if (item)
        markItem(text, isTask, checked, item);
    inlines(node, text, skipTaskMark);
}

// Each line of a paragraph of images is a block, spaced by what it shows: 8 pixels above and below a framed
// image, 12 pixels around a fallback text. Space between two lines of the paragraph adds up.
void Builder::imageLines(cmark_node* node, const Context& context, const QTextCharFormat& text, int bottomMargin) {
    startBlock(blockFormat(context, bottomMargin), text);
    // -1 means that no line is finished yet, which differs from a finished line.
    int previousSpace = -1; // below the paragraph's previous line
    int space = 0;
    bool onlyFallbacks = true;
    const auto endLine = [&] {
        QTextBlockFormat line = m_cursor.blockFormat();
        // Qt puts the larger of two neighbouring margins between blocks, not their sum, so the sum
        // goes into the top margin. A framed line (8) followed by a fallback line (12) gives the
        // second a top margin of 20, and max(8, 20) = 20 pixels lie between them.
        line.setTopMargin(previousSpace < 0 ? space : previousSpace + space);
        line.setBottomMargin(space);
        if (onlyFallbacks) {
            line.setLeftMargin(line.leftMargin() + 12);
            line.setRightMargin(12);
        }
        m_cursor.setBlockFormat(line);
        previousSpace = space;
        space = 0;
        onlyFallbacks = true;
    };
    for (cmark_node* child = cmark_node_first_child(node); child; child = cmark_node_next(child)) {
        const cmark_node_type type = cmark_node_get_type(child);
        if (type == CMARK_NODE_IMAGE) {
            // A further line gets its block only when its first image arrives, so a break at the
            // paragraph's end leaves no empty block.
            if (space == 0 && previousSpace >= 0)
                startBlock(blockFormat(context, 0), text);
            const bool shown = image(child, text);
            space = qMax(space, shown ? 8 : 12);
            onlyFallbacks = onlyFallbacks && !shown;
        } else if ((type == CMARK_NODE_SOFTBREAK || type == CMARK_NODE_LINEBREAK) && space > 0) {
            // Reached only when the line has an image, so two breaks in a row end one line, not
            // two.
            endLine();
        }
    }
    if (space > 0)
        endLine();
    QTextBlockFormat last = m_cursor.blockFormat();
    // The last line's own space may exceed the paragraph's: a fallback text in a tight list keeps
    // 12 rather than 4.
    last.setBottomMargin(qMax(previousSpace, bottomMargin));
    m_cursor.setBlockFormat(last);
}

void Builder::markItem(const QTextCharFormat& text, bool isTask, bool checked, cmark_node* item) {
    // A reference, because the ordinal counted up here must still be there for the list's next
    // item. The list must already be on m_lists.
    ListState& state = m_lists.last();
    // The box, number or bullet hangs in the margin before the text, written on the text's baseline; a tab
    // stop lines the text up with the item's further lines. A bullet is centred where a box would be.
    QTextBlockFormat hanging = m_cursor.blockFormat();
    hanging.setTextIndent(-Res::taskBoxWidth);
    QList<QTextOption::Tab> tabs{QTextOption::Tab(Res::taskBoxWidth, QTextOption::LeftTab)};
    if (!isTask && !state.ordered)
        tabs.prepend(QTextOption::Tab(Res::taskBoxHeight / 2.0, QTextOption::CenterTab));
    hanging.setTabPositions(tabs);
    m_cursor.setBlockFormat(hanging);
    if (isTask) {
        // A task shows a box in place of its number but still uses the number up: a plain item
        // after a first task is shown as 2.
        ++state.nextOrdinal;
        PreviewTask task;
        // The task's number is its index in m_result.tasks, so it is read before the append.
        // insertTaskBox() puts the same number into the link.
        task.number = int(m_result.tasks.size());
        task.line = cmark_node_get_start_line(item);
        task.column = cmark_node_get_start_column(item);
        task.checked = checked;
        // Taken before the insertion, so it is the position of the box itself.
        task.position = m_cursor.position();
        m_result.tasks.append(task);
        insertTaskBox(checked, task.number);
        // The text after the box must not inherit its link or the format of the unseen mark.
        m_cursor.setCharFormat(text);
        return;
    }
    QTextCharFormat marker = text;
    marker.setForeground(QColor::fromRgba(m_colors.bullet));
    // Inside a quote the text is italic; the number or bullet stays upright.
    marker.setFontItalic(false);
    // A number needs one tab, to the text's stop. A bullet stands between two: the first centres
    // it on the middle stop, the second moves on to the text.
    if (state.ordered)
        m_cursor.insertText(QString::number(state.nextOrdinal++) + QStringLiteral(".\t"), marker);
    else
        m_cursor.insertText(u'\t' + state.bullet + u'\t', marker);
    m_cursor.setCharFormat(text);
}

// The image is a single object character in the document's text; the mark written after it adds
// the state as characters. The image name picks one of the two resources registered in build().
void Builder::insertTaskBox(bool checked, int number) {
    QTextImageFormat box;
    box.setName(Res::taskBoxName(checked));
    box.setWidth(Res::taskBoxWidth);
    box.setHeight(Res::taskBoxHeight);
    box.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    box.setAnchor(true);
    box.setAnchorHref(anchorHref("task", number));
    box.setToolTip(checked ? QStringLiteral("Done") : QStringLiteral("To do"));
    m_cursor.insertImage(box);
    m_cursor.insertText(Res::taskMark(checked), taskMarkFormat());
}

const QTextCharFormat& Builder::taskMarkFormat() {
    // The format is built once and kept in the member; the foreground brush, unset at first, tells
    // whether that has happened.
    if (m_taskMarkFormat.hasProperty(QTextFormat::ForegroundBrush))
        return m_taskMarkFormat;
    // One pixel high, transparent, and pulled back by its own advance: it changes nothing on screen.
    QTextCharFormat& format = m_taskMarkFormat;
    format.setFontFamilies({m_result.style.textFamily});
    setPixelSize(format, 1);
    format.setForeground(Qt::transparent);
    // The metrics need a QFont, so this one repeats the family and the 1-pixel size set in the
    // format.
    QFont font(m_result.style.textFamily);
    font.setPixelSize(1);
    const qreal advance = QFontMetricsF(font).horizontalAdvance(Res::taskMark(false));
    format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    format.setFontLetterSpacing(-advance);
    return format;
}

void Builder::heading(cmark_node* node, const Context& context) {
    static constexpr int sizes[] = {22, 18, 16, 15, 14, 13};
    // Bounded before it is used as an index, so the table of sizes is never read outside its ends.
    // Level 2 gives sizes[1], 18 pixels.
    const int level = qBound(1, cmark_node_get_heading_level(node), 6);
    QTextCharFormat text = context.text;
    setPixelSize(text, sizes[level - 1]);
    text.setFontWeight(QFont::Bold);
    text.setForeground(QColor::fromRgba(m_colors.heading));
    QTextBlockFormat format = blockFormat(context, kBlockSpacing);
    // Only a heading that opens the document goes without space above. After a table the block is
    // fresh too, but its position is not 0.
    format.setTopMargin(m_fresh && m_cursor.position() == 0 ? 0 : 6);
    format.setHeadingLevel(level);
    startBlock(format, text);
    inlines(node, text);
}

void Builder::list(cmark_node* node, const Context& context) {
    ListState state;
    state.ordered = cmark_node_get_list_type(node) == CMARK_ORDERED_LIST;
    // The bullet follows the indent outside the list: a list at the left edge gets the first, one
    // inside it the second, and deeper ones the third.
    state.bullet = context.indent == 0 ? QStringLiteral("\u2022") : context.indent == 1 ? QStringLiteral("\u25E6")
                                                                                       : QStringLiteral("\u25AA");
    // An ordered list counts on from the number it was written with: one that starts at 3 shows 3,
    // 4, 5.
    state.nextOrdinal = state.ordered ? cmark_node_get_list_start(node) : 1;
    // markItem() works on the last entry. A nested list adds its own and removes it when done, so
    // the outer list's count goes on unharmed.
    m_lists.append(state);

    Context inner = context;
    // Lists nested deeper than the limit share the last indent instead of running out of the page.
    inner.indent = qMin(context.indent + 1, kMaxIndent);
    inner.tight = cmark_node_get_list_tight(node) != 0;
    for (cmark_node* item = cmark_node_first_child(node); item && !overBudget(); item = cmark_node_next(item)) {
        cmark_node* first = cmark_node_first_child(item);
        bool isTask = isType(item, "tasklist");
        bool checked = isTask && cmark_gfm_extensions_get_tasklist_item_checked(item);
        int skip = 0;
        if (!isTask && first && cmark_node_get_type(first) == CMARK_NODE_PARAGRAPH) {
            cmark_node* text = cmark_node_first_child(first);
            // An empty paragraph or one that starts with something else gives an empty string,
            // which has no task mark.
            const QString literal = text && cmark_node_get_type(text) == CMARK_NODE_TEXT
                                        ? utf8(cmark_node_get_literal(text))
                                        : QString();
            if (startsWithTaskMark(literal)) {
                isTask = true;
                checked = literal[1] != u' ';
                // The mark's three characters and the space or tab after them: "[x] milk" shows as
                // a box and "milk".
                skip = 4;
            }
        }
        // The first paragraph goes on the marker's line and is then stepped over, so the loop at
        // the end writes only the blocks after it.
        if (first && cmark_node_get_type(first) == CMARK_NODE_PARAGRAPH) {
            paragraph(first, inner, inner.text, inner.tight ? 4 : kBlockSpacing, isTask, checked, item, skip);
            first = cmark_node_next(first);
        } else {
            // An empty item, or one that opens with another block, still shows its marker or box.
            startBlock(blockFormat(inner, 4), inner.text);
            markItem(inner.text, isTask, checked, item);
        }
        for (; first; first = cmark_node_next(first))
            block(first, inner);
    }
    m_lists.removeLast();
}

void Builder::quote(cmark_node* node, const Context& context) {
    // The quote's blocks stand 14 pixels in (the 3-pixel bar painted there and the space after it).
    PreviewQuote quote;
    // In pixels from the left edge: a quote inside a first-level list item starts at 1 * 24 + 0 =
    // 24, and its text at 38. The inner margin thus already holds the outer indent.
    quote.left = context.indent * m_doc->indentWidth() + context.leftMargin;
    // An index and not a reference, because quotes nested in this one append to the same list and
    // may move its storage.
    const qsizetype index = m_result.quotes.size();
    m_result.quotes.append(quote);
    Context inner;
    inner.text = context.text;
    inner.text.setForeground(QColor::fromRgba(m_colors.quote));
    inner.text.setFontItalic(true);
    inner.leftMargin = qMin<qreal>(quote.left + 14, kMaxIndent * 14.0);
    // Lists inside the quote start their own numbering.
    const QList<ListState> outer = std::exchange(m_lists, {});
    // The quote's first block is the fresh one, or the next one inserted.
    const int firstNumber = m_cursor.block().blockNumber() + (m_fresh ? 0 : 1);
    blocks(node, inner);
    m_lists = outer;
    // After a table the cursor waits in a fresh block that is not the quote's.
    const QTextBlock last = m_fresh ? m_cursor.block().previous() : m_cursor.block();
    if (!last.isValid() || last.blockNumber() < firstNumber) {
        m_result.quotes.removeAt(index); // an empty quote draws nothing
        return;
    }
    // The first block may not have existed when its number was worked out, so its position is
    // looked up only now.
    m_result.quotes[index].firstPosition = m_doc->findBlockByNumber(firstNumber).position();
    m_result.quotes[index].lastPosition = last.position();
}

void Builder::codeBlock(cmark_node* node, const Context& context) {
    // The block keeps this text whole for m_result; the copy that is shown loses its last line end
    // further down.
    QString code = withNoteLinkSources(utf8(cmark_node_get_literal(node)));
    // The language is the first word of the fence's info string (a fenced block's "language-" class).
    QString language = utf8(cmark_node_get_fence_info(node)).trimmed();
    // An info string such as "cpp numbered" gives "CPP". Without one the label falls back to
    // "CODE".
    language = language.section(QRegularExpression(QStringLiteral("\\s")), 0, 0).toUpper();
    PreviewCodeBlock block;
    block.code = code;
    block.label = language.isEmpty() ? QStringLiteral("CODE") : language;
    block.left = context.indent * m_doc->indentWidth() + context.leftMargin;

    // The box is painted behind its blocks: a spacer block as high as the header strip and the space
    // below it, then one block per line of code, 12 pixels in from the box's sides.
    QTextBlockFormat header;
    header.setLeftMargin(block.left);
    header.setTopMargin(kBlockSpacing);
    header.setLineHeight(MarkdownPreviewDocument::codeHeaderHeight + 12, QTextBlockFormat::FixedHeight);
    QTextCharFormat headerChars;
    setPixelSize(headerChars, 1);
    startBlock(header, headerChars);
    // Read after startBlock(), which may have inserted the block.
    block.firstPosition = m_cursor.block().position();

    QTextCharFormat text;
    text.setFontFamilies({QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"),
                          QStringLiteral("Noto Sans Mono"), QStringLiteral("monospace")});
    text.setFontStyleHint(QFont::TypeWriter);
    if (m_result.style.simpleShaping)
        text.setFontStyleStrategy(QFont::PreferNoShaping);
    setPixelSize(text, 13);
    text.setForeground(QColor::fromRgba(m_colors.text));
    QTextBlockFormat line;
    line.setLineHeight(kCodeLineHeight, QTextBlockFormat::MinimumHeight);
    line.setLeftMargin(block.left + 12);
    line.setRightMargin(12);
    // cmark ends the literal with a line end, which split() would turn into an extra empty line:
    // "a\\nb\\n" must give two lines, not three.
    if (code.endsWith(u'\n'))
        code.chop(1);
    const QStringList lines = code.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The last line carries the 12 pixels inside the box and the space below it. The budget is
        // asked only at every 1024th line; when it is spent, that line gets the same margin, is
        // still written, and the loop ends after it.
        if (i + 1 == lines.size() || (i % 1024 == 0 && overBudget()))
            line.setBottomMargin(12 + kBlockSpacing);
        m_cursor.insertBlock(line, text);
        insertBoundedText(lines[i], text);
        if (m_truncated)
            break;
    }
    // The start of the last line's block, not the end of its text.
    block.lastPosition = m_cursor.block().position();
    m_result.codeBlocks.append(block);
}

void Builder::table(cmark_node* node, const Context& context) {
    int rows = 0;
    const int columns = cmark_gfm_extensions_get_table_columns(node);
    for (cmark_node* row = cmark_node_first_child(node); row; row = cmark_node_next(row))
        ++rows;
    if (rows == 0 || columns == 0)
        return;
    // The product is taken in 64 bits, so a huge number of rows cannot overflow it and slip under
    // the limit.
    if (columns > kMaxTableColumns || qint64(rows) * columns > kMaxTableCells) {
        // Too large to lay out as a table: each row shows as a line of its cells' text.
        for (cmark_node* row = cmark_node_first_child(node); row && !overBudget(); row = cmark_node_next(row)) {
            QString line = QStringLiteral("|");
            for (cmark_node* cell = cmark_node_first_child(row); cell; cell = cmark_node_next(cell))
                line += u' ' + withNoteLinkSources(plainText(cell)) + QStringLiteral(" |");
            literalBlock(line, context);
        }
        return;
    }
    // A table right after a block keeps the space that block asks for below it (a code box's is larger).
    const qreal above = m_fresh ? kBlockSpacing : qMax<qreal>(kBlockSpacing, m_cursor.blockFormat().bottomMargin());
    // Must come before insertTable(), which moves the cursor into the first cell.
    collapseFreshBlock();
    QTextTableFormat format;
    // A table has no indent steps as a text block has, so the indent is turned into pixels here.
    format.setLeftMargin(context.indent * m_doc->indentWidth() + context.leftMargin);
    format.setTopMargin(above);
    format.setBottomMargin(kBlockSpacing);
    // The 1-pixel lines around and between the cells are the table's background showing through the space
    // between cells of the page's colour: laid out several times faster than borders of collapsing cells.
    format.setBorder(0);
    format.setCellSpacing(1);
    format.setCellPadding(6);
    format.setBackground(QColor::fromRgba(m_colors.codeBorder));
    format.setHeaderRowCount(1);
    QTextTableCellFormat cellFormat;
    cellFormat.setBackground(QColor::fromRgba(m_colors.background));
    QTextTable* table = m_cursor.insertTable(rows, columns, format);
    const uint8_t* alignments = cmark_gfm_extensions_get_table_alignments(node);
    int r = 0;
    for (cmark_node* row = cmark_node_first_child(node); row; row = cmark_node_next(row), ++r) {
        const bool header = cmark_gfm_extensions_get_table_row_is_header(row) != 0;
        int c = 0;
        for (cmark_node* cell = cmark_node_first_child(row); cell && c < columns; cell = cmark_node_next(cell), ++c) {
            // inlines() writes at m_cursor, so the cell's cursor is swapped in for the call and
            // back out after it. The cell's own empty block is formatted directly, without
            // startBlock(), so m_fresh plays no part here.
            QTextCursor cellCursor = table->cellAt(r, c).firstCursorPosition();
            QTextBlockFormat align;
            // A column without a stated alignment has the value 0 and falls through to the left.
            const char a = alignments ? char(alignments[c]) : 0;
            align.setAlignment(a == 'c' ? Qt::AlignHCenter : a == 'r' ? Qt::AlignRight : Qt::AlignLeft);
            QTextCharFormat text = context.text;
            if (header)
                text.setFontWeight(QFont::Bold);
            cellCursor.setBlockFormat(align);
            cellCursor.setBlockCharFormat(text);
            std::swap(m_cursor, cellCursor);
            inlines(cell, text);
            std::swap(m_cursor, cellCursor);
        }
    }
    // Cell formats last: a cell's format lives in its first block's character format.
    for (r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            table->cellAt(r, c).setFormat(cellFormat);
    }
    // The cursor is still in the table here; this moves it behind the table for the next block.
    leaveFrame(table);
}

void Builder::rule(const Context& context) {
    QTextBlockFormat format = blockFormat(context, kBlockSpacing);
    format.setTopMargin(4);
    // The block holds no text; Qt draws the line from this property, here across the full width.
    format.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                       QTextLength(QTextLength::PercentageLength, 100));
    format.setForeground(QColor::fromRgba(m_colors.codeBorder));
    format.setBackground(QColor::fromRgba(m_colors.codeBorder));
    startBlock(format, context.text);
}

void Builder::literalBlock(const QString& text, const Context& context) {
    QTextBlockFormat format = blockFormat(context, kBlockSpacing);
    format.setLineHeight(kParagraphLineHeight, QTextBlockFormat::MinimumHeight);
    startBlock(format, context.text);
    QString shown = text;
    // insertText() would start a new block at each line end. The separator breaks the line within
    // the block, so the text has one set of margins and counts once in the budget.
    shown.replace(u'\n', QChar::LineSeparator);
    insertBoundedText(shown, context.text);
}

// Uses a Context of its own, not that of the place where the text was cut, so the notice is free
// of list and quote formats. It does not ask overBudget(), so it can be written when the budget is
// spent.
void Builder::appendTruncationNotice() {
    Context context;
    context.text = baseText();
    context.text.setFontItalic(true);
    context.text.setForeground(QColor::fromRgba(m_colors.quote));
    startBlock(blockFormat(context, kBlockSpacing), context.text);
    m_cursor.insertText(m_result.style.truncationNotice, context.text);
}

} // namespace MarkdownPreviewBuild
