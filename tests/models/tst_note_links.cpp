// Reading links between notes out of a note's text, and pointing them at a renamed note.

#include "models/note_links.h"

#include <QTest>

// Covers the whole life of a link in a note's text: finding it, comparing titles by key, noticing
// one that is still being typed, and rewriting it after a rename. The slots ending in _data supply
// the rows for the slot of the same name.
class TestNoteLinks : public QObject {
    Q_OBJECT

private slots:
    void linksInText_data() {
        QTest::addColumn<QString>("text");
        // Each link as "title>shown@start+length"; links separated by ";".
        QTest::addColumn<QString>("expected");
        // Start and length cover the brackets too: "[[" begins at 4, and 2 + 13 + 2 = 17.
        QTest::newRow("plain") << "see [[Shopping list]] now"
                               << "Shopping list>Shopping list@4+17";
        QTest::newRow("alias") << "[[Trip plan|the trip]]"
                               << "Trip plan>the trip@0+22";
        // Title and alias are trimmed, but the length still counts the spaces, because it
        // describes the text as written.
        QTest::newRow("alias with spaces and trims") << "[[ Trip plan |  our trip ]]"
                                                     << "Trip plan>our trip@0+27";
        QTest::newRow("empty alias shows the title") << "[[Trip|]]"
                                                     << "Trip>Trip@0+9";
        QTest::newRow("second bar stays in the alias") << "[[a|b|c]]"
                                                       << "a>b|c@0+9";
        // Inside a table a bare bar would end the cell, so it is written with a backslash. That
        // backslash belongs to the separator, not to the title, yet it counts in the length of 14.
        QTest::newRow("table cell separator") << "| [[Trip\\|trip]] |"
                                              << "Trip>trip@2+14";
        QTest::newRow("two on a line") << "[[a]] and [[b]]"
                                       << "a>a@0+5;b>b@10+5";
        // Counted in UTF-16 units: the arrow takes one, so the link starts at 1 and has 6 + 4 =
        // 10.
        QTest::newRow("Japanese title") << "→[[買い物リスト]]"
                                        << "買い物リスト>買い物リスト@1+10";
        // The innermost pair of brackets forms the link, so it starts at 1 rather than 0.
        QTest::newRow("extra brackets around") << "[[[a]]]"
                                               << "a>a@1+5";
        QTest::newRow("bracket inside is no link") << "[[a [b] c]]"
                                                   << "";
        QTest::newRow("single brackets") << "[a] [b](c)"
                                         << "";
        QTest::newRow("blank title") << "[[  ]] [[|shown]]"
                                     << "";
        QTest::newRow("unclosed") << "[[open and ] more"
                                  << "";
        QTest::newRow("not across lines") << "[[a\nb]]"
                                          << "";
        // A backslash before the brackets cancels the link. In the row after, the first backslash
        // escapes the second one, and the brackets count again.
        QTest::newRow("escaped opening") << "\\[[a]] but [[b]]"
                                         << "b>b@11+5";
        QTest::newRow("escaped backslash opens") << "\\\\[[a]]"
                                                 << "a>a@2+5";
        QTest::newRow("inside a code span") << "`[[a]]` and [[b]]"
                                            << "b>b@12+5";
        QTest::newRow("double backtick code span") << "``x [[a]] y`` [[c]]"
                                                   << "c>c@14+5";
        // A backtick without a partner starts no code span, so the link behind it is found.
        QTest::newRow("unclosed backtick is text") << "` [[a]]"
                                                   << "a>a@2+5";
        // Offsets run over the whole text, not per line: 6 + 4 + 6 + 4 = 20 units precede the last
        // link.
        QTest::newRow("fenced code") << "[[a]]\n```\n[[b]]\n```\n[[c]]"
                                     << "a>a@0+5;c>c@20+5";
        // A fence that is never closed runs to the end of the text.
        QTest::newRow("tilde fence left open") << "~~~\n[[b]]"
                                               << "";
        QTest::newRow("fence line itself") << "``` [[a]]\n```"
                                           << "";
    }
    void linksInText() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QStringList found;
        for (const NoteLink& link : noteLinksIn(text))
            found
                << QStringLiteral("%1>%2@%3+%4").arg(link.title, link.shown).arg(link.start).arg(link.length);
        QCOMPARE(found.join(u';'), expected);
    }

    void keysIgnoreCaseAndOuterSpace() {
        QCOMPARE(noteLinkKey(u"  ÉCOLE "), noteLinkKey(u"école"));
        QCOMPARE(noteLinkKey(u"Trip Plan"), noteLinkKey(u"trip plan"));
        // Spaces are trimmed outside but not merged inside, so two titles that differ by an inner
        // double space are different notes.
        QVERIFY(noteLinkKey(u"trip  plan") != noteLinkKey(u"trip plan"));
    }

    void openLinkWhileTyping_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("titleStart"); // -1: no link being typed
        QTest::newRow("just opened") << "see [[" << 6 << 6;
        QTest::newRow("typing a title") << "see [[Sho" << 9 << 6;
        QTest::newRow("cursor before the brackets") << "see [[Sho" << 4 << -1;
        QTest::newRow("one bracket") << "see [Sho" << 8 << -1;
        // Past the bar the alias is being typed, so there is no title left to complete.
        QTest::newRow("after the alias bar") << "[[Trip|sho" << 10 << -1;
        QTest::newRow("closed already") << "[[Trip]] x" << 10 << -1;
        QTest::newRow("escaped") << "\\[[Sho" << 6 << -1;
        // The cursor is before the closing backtick. The part left of it looks like an open link,
        // so the rest of the line has to be read to recognise the code span.
        QTest::newRow("in a code span") << "`[[Sho`" << 6 << -1;
    }
    void openLinkWhileTyping() {
        QFETCH(QString, line);
        QFETCH(int, cursor);
        QFETCH(int, titleStart);
        QCOMPARE(openNoteLinkBefore(line, cursor).value_or(-1), titleStart);
    }

    void retargetKeepsAliasesAndOtherText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("count");
        // Titles are matched by key, so "old " is replaced along with its space while the alias
        // stays. "Older" merely begins the same way and is left alone.
        QTest::newRow("plain and alias") << "[[Old]] x [[old |shown]] [[Older]]"
                                         << "[[New]] x [[New|shown]] [[Older]]" << 2;
        QTest::newRow("table cell") << "| [[Old\\|o]] |"
                                    << "| [[New\\|o]] |" << 1;
        QTest::newRow("code left alone") << "`[[Old]]`\n```\n[[Old]]\n```"
                                         << "`[[Old]]`\n```\n[[Old]]\n```" << 0;
        QTest::newRow("none") << "nothing here"
                              << "nothing here" << 0;
    }
    void retargetKeepsAliasesAndOtherText() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(int, count);
        // Starts at -1 so that a count of 0 proves the function has set it, even when no link
        // matched.
        int rewritten = -1;
        QCOMPARE(retargetNoteLinks(text, u"OLD", QStringLiteral("New"), &rewritten), expected);
        QCOMPARE(rewritten, count);
    }

    void linkableTitles() {
        // A title can be linked if it survives being written between the brackets. A bar would
        // split off an alias, a closing bracket or line break would spoil the link, and a blank
        // title is no link at all.
        QVERIFY(isLinkableTitle(u"Trip plan"));
        QVERIFY(!isLinkableTitle(u"  "));
        QVERIFY(!isLinkableTitle(u"a|b"));
        QVERIFY(!isLinkableTitle(u"a]b"));
        QVERIFY(!isLinkableTitle(u"a\nb"));
    }
};

QTEST_APPLESS_MAIN(TestNoteLinks)
#include "tst_note_links.moc"
