/*
 * Runs single Markdown lines through markdownLineSpans and spellCheckedWords and compares the
 * words that come back with a table. The data slot fills rows of a line and its expected words,
 * and QtTest then runs the test slot once per row. Both calls must get the same line, as the spans
 * are worked out from it.
 */
#include "models/spell_words.h"

#include <QTest>

// Which words of a line the spell checker looks at.
class SpellWordsTest final : public QObject {
    Q_OBJECT

private slots:
    void checkedWords_skipCodeLinksNamesAndJapanese_data();
    void checkedWords_skipCodeLinksNamesAndJapanese();
};

void SpellWordsTest::checkedWords_skipCodeLinksNamesAndJapanese_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("plain words") << "Thiss is a tset." << QStringList{"Thiss", "is", "tset"};
    // A quote mark belongs to a word only between letters: don't keeps its own, while the pair
    // around 'quoted' is cut off.
    QTest::newRow("apostrophes stay inside words")
        << "don't 'quoted' it’s" << QStringList{"don't", "quoted", "it’s"};
    QTest::newRow("heading and emphasis marks")
        << "## Hello *wrold* **bold**" << QStringList{"Hello", "wrold", "bold"};
    QTest::newRow("code span") << "see `mispeled_code` here" << QStringList{"see", "here"};
    // Single backticks do not close a span opened by two, so x, yy and z are code. The a and b
    // outside are missing because one-letter words are not reported.
    QTest::newRow("double backtick code span") << "a ``x `yy` z`` b" << QStringList{};
    QTest::newRow("link text checked, target not")
        << "[clik here](https://exmple.com/pth)" << QStringList{"clik", "here"};
    QTest::newRow("image path") << "![a photo](media/imge_file.png)" << QStringList{"photo"};
    QTest::newRow("autolink") << "<https://exmple.org> done" << QStringList{"done"};
    QTest::newRow("bare web addresses")
        << "go to https://foo.bar/baz or www.exmple.com now" << QStringList{"go", "to", "or", "now"};
    QTest::newRow("mail address") << "write to someone@exmple.com" << QStringList{"write", "to"};
    QTest::newRow("paths") << "open /usr/shre/fle or C:\\Usrs\\fle" << QStringList{"open", "or"};
    // A # right before a word makes it a tag to skip; with a space between, the word is checked.
    QTest::newRow("tags") << "#projct and #todo but # not" << QStringList{"and", "but", "not"};
    QTest::newRow("identifiers and numbers") << "h264 var_name 3rd word2 abc" << QStringList{"abc"};
    QTest::newRow("capitals only") << "NASA and HTML but Nasa" << QStringList{"and", "but", "Nasa"};
    QTest::newRow("Japanese is not checked")
        << "日本語のテキスト mixed カタカナ words" << QStringList{"mixed", "words"};
    QTest::newRow("Latin next to Japanese") << "Qtアプリ" << QStringList{"Qt"};
    QTest::newRow("accented words") << "café naïve" << QStringList{"café", "naïve"};
    QTest::newRow("list and task marks") << "- [ ] buy mlk" << QStringList{"buy", "mlk"};
    QTest::newRow("quote") << "> quoted txt" << QStringList{"quoted", "txt"};
}

void SpellWordsTest::checkedWords_skipCodeLinksNamesAndJapanese() {
    QFETCH(QString, line);
    QFETCH(QStringList, words);
    QStringList got;
    // Start and length index the line itself, so mid() gives back the exact text. Comparing lists
    // also checks order and repeats.
    for (const WordSpan& word : spellCheckedWords(line, markdownLineSpans(line)))
        got.append(line.mid(word.start, word.length));
    QCOMPARE(got, words);
}

QTEST_APPLESS_MAIN(SpellWordsTest)

#include "tst_spell_words.moc"
