/*
 * Checks the Markdown helpers as plain functions on strings, with no editor involved. One group
 * builds text edits: a TextEdit is computed from text and positions, applied with applyTo(), and
 * carries the cursor for the resulting text. The other group reads single lines, finding code
 * fences and the spans to be styled. Positions and lengths are in UTF-16 units, as QString counts
 * them. The table tests take their rows from the slot of the same name ending in _data.
 */
#include "models/markdown_commands.h"
#include "models/markdown_syntax.h"

#include <QTest>

Q_DECLARE_METATYPE(MarkdownStyle)

class MarkdownEditingTest final : public QObject {
    Q_OBJECT

private slots:
    void formatting_data();
    void formatting();
    void replaceRange_putsCursorAfterReplacement();
    void imageReference_isEncodedFileUriOnItsOwnLine();
    void fences_data();
    void fences();
    void lineSpans_data();
    void lineSpans();
};

void MarkdownEditingTest::formatting_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("expected");
    // The position in the new text, just behind the selected part and before the suffix: start +
    // prefix length + selection length. For "say hi" with 4 to 6 and "*" that is 4 + 1 + 2 = 7.
    QTest::addColumn<int>("cursor");
    QTest::newRow("bold at cursor") << "ab" << 1 << 1 << "**" << "**" << "a****b" << 3;
    QTest::newRow("italic on selection") << "say hi" << 4 << 6 << "*" << "*" << "say *hi*" << 7;
    // Selecting backwards gives start > end; the result must equal that of 4 to 6.
    QTest::newRow("reversed selection") << "say hi" << 6 << 4 << "`" << "`" << "say `hi`" << 7;
    QTest::newRow("line mark mid-line") << "abc" << 1 << 1 << "# " << "" << "a# bc" << 3;
    // The mark goes where the selection starts, not at the start of the line: 2 + 6 + 1 = 9 puts
    // the cursor behind the selected "y".
    QTest::newRow("task before selection") << "x y" << 2 << 3 << "- [ ] " << "" << "x - [ ] y" << 9;
    // -1 for both positions stands for no known cursor, and the marks go to the end of the text.
    // The cursor lands between them: 3 + 2 = 5.
    QTest::newRow("no selection appends") << "abc" << -1 << -1 << "**" << "**" << "abc****" << 5;
    QTest::newRow("no selection, empty text") << "" << -1 << -1 << "> " << "" << "> " << 2;
    // Both positions are cut to the text length of 2, which gives an empty selection at the end
    // and the cursor at 2 + 1 = 3.
    QTest::newRow("positions past the end clamp") << "ab" << 5 << 9 << "*" << "*" << "ab**" << 3;
    // The emoji is a surrogate pair, so selecting it takes 0 to 2 and the cursor is at 2 + 2 = 4.
    // Counting characters would split the pair.
    QTest::newRow("emoji counts two units") << "😀x" << 0 << 2 << "**" << "**" << "**😀**x" << 4;
}

void MarkdownEditingTest::formatting() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    QFETCH(QString, expected);
    QFETCH(int, cursor);
    const TextEdit edit = markdownFormattingEdit(text, start, end, prefix, suffix);
    QCOMPARE(edit.applyTo(text), expected);
    QCOMPARE(edit.cursor, cursor);
}

void MarkdownEditingTest::replaceRange_putsCursorAfterReplacement() {
    const QString text = QStringLiteral("see docs here");
    // The end is exclusive: 4 to 8 covers "docs". The replacement has 21 units, so the cursor is
    // at 4 + 21 = 25.
    const TextEdit edit = replaceRangeEdit(text, 4, 8, QStringLiteral("[docs](https://x.org)"));
    QCOMPARE(edit.applyTo(text), QStringLiteral("see [docs](https://x.org) here"));
    QCOMPARE(edit.cursor, 25);
}

void MarkdownEditingTest::imageReference_isEncodedFileUriOnItsOwnLine() {
    // Spaces and parentheses are percent-encoded, since a bare space or an unpaired parenthesis
    // would break off a Markdown link target. Slashes stay, and non-ASCII letters become their
    // UTF-8 bytes, three for each character of the second path.
    QCOMPARE(imageReferenceMarkdown(QStringLiteral("/data/my notes (old)/media/img_1.png")),
             QStringLiteral("\n![Screenshot](file:///data/my%20notes%20%28old%29/media/img_1.png)\n"));
    QCOMPARE(imageReferenceMarkdown(QStringLiteral("/d/日本/img_2.PNG")),
             QStringLiteral("\n![Screenshot](file:///d/%E6%97%A5%E6%9C%AC/img_2.PNG)\n"));
}

void MarkdownEditingTest::fences_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("closer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("backticks with info") << "```cpp" << true << "```" << true;
    // A closing fence may be longer than the opening one and may have spaces after it, but it
    // can't be shorter, use the other marker or carry text, as the next three rows show.
    QTest::newRow("tildes, longer closer") << "~~~" << true << "~~~~  " << true;
    QTest::newRow("shorter closer") << "````" << true << "```" << false;
    QTest::newRow("other marker") << "```" << true << "~~~" << false;
    QTest::newRow("closer with text") << "```" << true << "``` x" << false;
    QTest::newRow("three-space indent") << "   ```" << true << "   ```" << true;
    // Four spaces make an indented code block in Markdown, so this line opens nothing; three are
    // still allowed.
    QTest::newRow("four-space indent") << "    ```" << false << "" << false;
    QTest::newRow("two backticks") << "``" << false << "" << false;
    // The text after a backtick fence may not contain a backtick, otherwise inline code at the
    // start of a line would open a block.
    QTest::newRow("backtick in info") << "``` a`b" << false << "" << false;
}

void MarkdownEditingTest::fences() {
    QFETCH(QString, line);
    QFETCH(bool, opens);
    QFETCH(QString, closer);
    QFETCH(bool, closes);
    const std::optional<FenceMark> fence = openingFence(line);
    QCOMPARE(fence.has_value(), opens);
    // A closer can be tested only against an opened fence, because its marker and length decide.
    // Rows that open nothing leave closer and closes unused.
    if (fence)
        QCOMPARE(closesFence(closer, *fence), closes);
}

void MarkdownEditingTest::lineSpans_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QList<MarkdownSpan>>("expected");
    using S = MarkdownStyle;
    // Each span is start, length and style. A heading is one span over the whole line (3 + 6 + 3 =
    // 12), and the emphasis inside it gets none of its own.
    QTest::newRow("heading") << "## Title *x*" << QList<MarkdownSpan>{{0, 12, S::heading}};
    QTest::newRow("seven hashes are text") << "####### no" << QList<MarkdownSpan>{};
    // Spans include their marks: "**b**" starts at 2 and is 5 long.
    QTest::newRow("strong and emphasis")
        << "a **b** _c_" << QList<MarkdownSpan>{{2, 5, S::strong}, {8, 3, S::emphasis}};
    QTest::newRow("intraword underscore stays text") << "snake_case_name" << QList<MarkdownSpan>{};
    QTest::newRow("code hides emphasis") << "`*a*` b" << QList<MarkdownSpan>{{0, 5, S::inlineCode}};
    // A run of two backticks is closed only by another run of two, so the single one inside is
    // content: 2 + 3 + 2 = 7.
    QTest::newRow("double backtick code") << "``a`b``" << QList<MarkdownSpan>{{0, 7, S::inlineCode}};
    QTest::newRow("unclosed marks are text") << "2 * 3 and `x" << QList<MarkdownSpan>{};
    QTest::newRow("link") << "[a](b) c"
                          << QList<MarkdownSpan>{{0, 3, S::linkText}, {3, 3, S::linkTarget}};
    QTest::newRow("image with parens in target")
        << "![s](file:///a(1).png)" << QList<MarkdownSpan>{{0, 4, S::linkText}, {4, 18, S::linkTarget}};
    QTest::newRow("task item") << "- [x] done"
                               << QList<MarkdownSpan>{{0, 1, S::listMark}, {2, 3, S::taskMark}};
    QTest::newRow("ordered item") << "12. x" << QList<MarkdownSpan>{{0, 3, S::listMark}};
    // Spans may overlap: the quote text covers the whole line, including the mark and the
    // emphasis.
    QTest::newRow("quote with emphasis")
        << "> *q*" << QList<MarkdownSpan>{{0, 1, S::quoteMark}, {0, 5, S::quoteText}, {2, 3, S::emphasis}};
    // The line also starts like a list item, so the rule has to be recognised first.
    QTest::newRow("rule") << "* * *" << QList<MarkdownSpan>{{0, 5, S::rule}};
    QTest::newRow("strikethrough") << "~~old~~" << QList<MarkdownSpan>{{0, 7, S::strikethrough}};
    QTest::newRow("autolink") << "<https://a.b>" << QList<MarkdownSpan>{{0, 13, S::linkTarget}};
}

void MarkdownEditingTest::lineSpans() {
    QFETCH(QString, line);
    QFETCH(QList<MarkdownSpan>, expected);
    QList<MarkdownSpan> spans = markdownLineSpans(line);
    // The order in which spans are returned is not part of the test, so both lists are sorted.
    // Start alone isn't enough: in the quote row two spans begin at 0, and length and style settle
    // such ties.
    const auto byPosition = [](const MarkdownSpan& a, const MarkdownSpan& b) {
        return std::tie(a.start, a.length, a.style) < std::tie(b.start, b.length, b.style);
    };
    std::sort(spans.begin(), spans.end(), byPosition);
    std::sort(expected.begin(), expected.end(), byPosition);
    QCOMPARE(spans, expected);
}

QTEST_APPLESS_MAIN(MarkdownEditingTest)
#include "tst_markdown_editing.moc"
