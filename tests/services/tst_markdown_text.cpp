/*
 * Compares Markdown source before and after three text functions: one ends lines of prose with two
 * spaces, two flip the check mark of a task item. A task is picked either by its number among the
 * counted tasks or by the line and column of its list marker. The comparisons are exact, so each
 * row also proves that the rest of the text, its line ends and its indentation stay as they were.
 */
#include "services/markdown_text.h"

#include <QTest>

using namespace MarkdownText;

class TestMarkdownText : public QObject {
    Q_OBJECT

private slots:
    // Two spaces at the end of a line make Markdown break there. Prose gets them; lines that are
    // block syntax of their own or lie inside a code fence do not.
    void processLineBreaks_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("two plain lines") << "one\ntwo" << "one  \ntwo  ";
        // The empty line stays empty, so it still separates two paragraphs.
        QTest::newRow("blank line between paragraphs") << "one\n\ntwo" << "one  \n\ntwo  ";
        QTest::newRow("only spaces stay spaces") << "   " << "   ";
        QTest::newRow("already ends with two spaces") << "a  \nb   " << "a  \nb   ";
        // The test is for two spaces at the end, not a top-up to two: one space plus two makes
        // three.
        QTest::newRow("one trailing space gets two more") << "a " << "a   ";
        QTest::newRow("headings, bullets, quotes, rules untouched")
            << "# H\n- a\n* b\n+ c\n> q\n---\n***" << "# H\n- a\n* b\n+ c\n> q\n---\n***";
        QTest::newRow("bullet needs its space") << "-a\n*b*" << "-a  \n*b*  ";
        // Several digits, a closing parenthesis, leading spaces and a tab after the mark still
        // make a numbered item.
        QTest::newRow("numbered items untouched") << "1. a\n2) b\n  10.\tc" << "1. a\n2) b\n  10.\tc";
        QTest::newRow("decimal number is text") << "1.5 litres" << "1.5 litres  ";
        QTest::newRow("number without space is text") << "3)x" << "3)x  ";
        QTest::newRow("indented text keeps indentation") << "\t  a" << "\t  a  ";
        QTest::newRow("ideographic space counts as indentation")
            << QStringLiteral("\u3000# h\n\u3000a") << QStringLiteral("\u3000# h\n\u3000a  ");
        QTest::newRow("fenced code untouched") << "```js\nx\n```\ny" << "```js\nx\n```\ny  ";
        // Any fence line flips the same flag, so ``` ends what ~~~ began and "out" is prose again.
        QTest::newRow("one flag for both fences") << "~~~\nin\n```\nout" << "~~~\nin\n```\nout  ";
        QTest::newRow("indented fence still a fence") << "  ~~~\nin\n  ~~~" << "  ~~~\nin\n  ~~~";
        QTest::newRow("unclosed fence runs to the end") << "```\na\nb" << "```\na\nb";
        QTest::newRow("table lines get spaces") << "|a|b|\n|-|-|" << "|a|b|  \n|-|-|  ";
        // Lines are split at the line feed alone, so the carriage return belongs to the line and
        // the spaces land after it.
        QTest::newRow("carriage return stays before the spaces") << "a\r\nb" << "a\r  \nb  ";
    }
    void processLineBreaks() {
        QFETCH(QString, content);
        QFETCH(QString, expected);
        QCOMPARE(MarkdownText::processLineBreaks(content), expected);
    }

    void toggleTaskAtIndex_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tick") << "- [ ] a" << 0 << "- [x] a";
        QTest::newRow("upper-case X unticks") << "- [X] a" << 0 << "- [ ] a";
        // Numbers start at 0, so 1 is the item b; the later "]" in its text is left alone.
        QTest::newRow("second of three, indentation kept")
            << "- [ ] a\n\t  * [x] b  tail ]\n+ [ ] c" << 1 << "- [ ] a\n\t  * [ ] b  tail ]\n+ [ ] c";
        // The fenced task takes no number, which makes "out" number 0.
        QTest::newRow("task in a fence is not counted")
            << "```\n- [ ] in\n```\n- [ ] out" << 0 << "```\n- [ ] in\n```\n- [x] out";
        QTest::newRow("tilde fence closed by backticks") << "~~~\n- [ ] in\n```\n- [ ] out" << 0
                                                         << "~~~\n- [ ] in\n```\n- [x] out";
        QTest::newRow("numbered and quoted tasks are not counted")
            << "1. [ ] n\n> - [ ] q\n- [ ] b" << 0 << "1. [ ] n\n> - [ ] q\n- [x] b";
        QTest::newRow("mark needs white space after the bullet") << "-[ ] a\n- [ ] b" << 0 << "-[ ] a\n- [x] b";
        // The first line does not match because of its carriage return, so b is number 0.
        QTest::newRow("line ending in CR is not counted") << "- [ ] a\r\n- [ ] b" << 0 << "- [ ] a\r\n- [x] b";
        // A number without a task, below zero or past the last, gives the text back unchanged.
        QTest::newRow("negative number") << "- [ ] a" << -1 << "- [ ] a";
        QTest::newRow("number past the end") << "- [ ] a" << 1 << "- [ ] a";
        QTest::newRow("no tasks") << "" << 0 << "";
    }
    void toggleTaskAtIndex() {
        QFETCH(QString, content);
        QFETCH(int, number);
        QFETCH(QString, expected);
        QCOMPARE(MarkdownText::toggleTaskAtIndex(content, number), expected);
    }

    // Positions as the parser reports them for a task item's list marker.
    void toggleTaskAtSourcePosition_data() {
        // Lines and columns start at 1. Unlike the count above, a position also reaches numbered
        // and quoted tasks.
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bullet") << "- [ ] a" << 1 << 1 << "- [x] a";
        QTest::newRow("numbered") << "intro\n\n1. [X] a\n2. [ ] b" << 4 << 1 << "intro\n\n1. [X] a\n2. [x] b";
        QTest::newRow("quoted") << "> - [x] q" << 1 << 3 << "> - [ ] q";
        QTest::newRow("nested on one line") << "- - [ ] inner" << 1 << 3 << "- - [x] inner";
        QTest::newRow("CR LF and lone CR end lines") << "a\r\nb\r- [ ] c" << 3 << 1 << "a\r\nb\r- [x] c";
        QTest::newRow("columns count UTF-8 bytes") << QStringLiteral("> 日本 x\n>\u00e9 - [ ] y") << 2 << 5
                                                   << QStringLiteral("> 日本 x\n>\u00e9 - [x] y");
        // The emoji takes four bytes, then > and a space, so the marker is at 7; counting UTF-16
        // units would give 5.
        QTest::newRow("emoji before the marker") << QStringLiteral("😀> - [ ] y") << 1 << 7
                                                 << QStringLiteral("😀> - [x] y");
        // The brackets must directly follow the marker; a pair further along the line is plain
        // text.
        QTest::newRow("no task at that place") << "- plain [ ] text" << 1 << 1 << "- plain [ ] text";
        QTest::newRow("line past the end") << "- [ ] a" << 2 << 1 << "- [ ] a";
        QTest::newRow("column past the end") << "- [ ] a" << 1 << 40 << "- [ ] a";
    }
    void toggleTaskAtSourcePosition() {
        QFETCH(QString, content);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, expected);
        QCOMPARE(MarkdownText::toggleTaskAtSourcePosition(content, line, column), expected);
    }
};

QTEST_GUILESS_MAIN(TestMarkdownText)
#include "tst_markdown_text.moc"
