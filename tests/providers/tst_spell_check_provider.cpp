/*
 * Runs SpellCheckProvider over small dictionaries written into each test's own temporary
 * directory. Choosing a dictionary is tested as a plain lookup through resolve(), while the
 * checking tests call choose() and then wait for dictionaryChanged, because loading ends after the
 * call has returned. Until then, and whenever no dictionary is in force, words count as correct.
 * Added words go through the storage service into a file that a second provider on the same
 * storage reads back; ignored words stay with the provider that was told of them.
 */
#include "sandbox.h"
#include "providers/spell_check_provider.h"
#include "test_dictionaries.h"

#include <QFutureWatcher>
#include <QSignalSpy>
#include <QTest>

// The spell checker's dictionary choice, its answers and the user's word list, over small dictionaries
// written by the test (never the system's).
class SpellCheckProviderTest final : public QObject {
    Q_OBJECT

private slots:
    void resolve_followsLanguageChoiceAndWhatIsInstalled_data();
    void resolve_followsLanguageChoiceAndWhatIsInstalled();
    void checking_misspelledSuggestionsAddAndIgnore();
    void wordList_keptInTheWorkingDirectory_andReadWithTheDictionary();
    void noDictionaryInstalled_everyWordCountsAsCorrect();

private:
    // Call this straight after choose(), with no event loop run in between. The spy is attached
    // only here, so it catches the signal because loading reports back through the event loop; a
    // signal sent earlier would be missed and the wait would return false after 10 seconds.
    static bool waitForDictionary(SpellCheckProvider& checker) {
        QSignalSpy changed(&checker, &SpellCheckProvider::dictionaryChanged);
        return changed.wait(10000);
    }
};

void SpellCheckProviderTest::resolve_followsLanguageChoiceAndWhatIsInstalled_data() {
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QString>("expected");
    // Kept in alphabetical order, since the test compares installedDictionaries() with this list
    // element by element. en_GB stands before en_US, so expecting en_US shows a preference and not
    // just the first match.
    const QStringList usual{"de_DE", "en_GB", "en_US"};
    QTest::newRow("English shown: American first") << usual << "" << false << "en_US";
    QTest::newRow("Japanese shown, no Japanese dictionary: English") << usual << "" << true << "en_US";
    QTest::newRow("Japanese shown, a Japanese dictionary")
        << QStringList{"en_US", "ja_JP"} << "" << true << "ja_JP";
    QTest::newRow("British only") << QStringList{"de_DE", "en_GB"} << "" << false << "en_GB";
    QTest::newRow("no English at all") << QStringList{"de_DE"} << "" << false << "";
    // An explicit choice goes before the interface language: Japanese is shown, yet German is the
    // answer.
    QTest::newRow("a chosen one") << usual << "de_DE" << true << "de_DE";
    // A missing choice gives an empty name and does not fall back to en_US, although that one is
    // installed.
    QTest::newRow("a chosen one no longer installed") << usual << "fr_FR" << false << "";
    QTest::newRow("off") << usual << "off" << false << "";
    QTest::newRow("nothing installed") << QStringList{} << "" << false << "";
}

void SpellCheckProviderTest::resolve_followsLanguageChoiceAndWhatIsInstalled() {
    QFETCH(QStringList, installed);
    QFETCH(QString, choice);
    QFETCH(bool, japanese);
    QFETCH(QString, expected);
    Sandbox box;
    const QString dir = box.tmp.filePath(QStringLiteral("dicts"));
    QDir().mkpath(dir);
    for (const QString& name : installed)
        QVERIFY(writeTestDictionary(dir, name, {"word"}));
    // A hyphenation file beside them is no dictionary.
    QVERIFY(writeTestDictionary(dir, QStringLiteral("hyph_en_US"), {"word"}));
    SpellCheckProvider checker(box.storage(), {dir});
    // In the row "nothing installed" the hyphenation file is the only one written, so the list
    // must be empty although the directory is not.
    QCOMPARE(checker.installedDictionaries(), installed);
    QCOMPARE(checker.resolve(choice, japanese ? AppLanguage::ja : AppLanguage::en), expected);
}

void SpellCheckProviderTest::checking_misspelledSuggestionsAddAndIgnore() {
    Sandbox box;
    const QString dir = box.tmp.filePath(QStringLiteral("dicts"));
    QVERIFY(writeTestDictionary(dir, QStringLiteral("en_US"), testEnglishWords()));
    SpellCheckProvider checker(box.storage(), {dir});
    QVERIFY(!checker.isActive());
    QVERIFY(!checker.isMisspelled(u"helo")); // nothing loaded yet: no word is marked
    checker.choose(QString(), AppLanguage::en);
    QVERIFY(waitForDictionary(checker));
    QCOMPARE(checker.activeDictionary(), QStringLiteral("en_US"));

    QVERIFY(!checker.isMisspelled(u"hello"));
    QVERIFY(!checker.isMisspelled(u"Hello"));
    QVERIFY(checker.isMisspelled(u"helo"));
    QVERIFY(checker.isMisspelled(u"helo")); // the second answer comes from what was looked up
    QVERIFY(checker.suggestions(u"helo").contains(QStringLiteral("hello")));
    QVERIFY(checker.suggestions(u"helo").size() <= 5);

    // Attached after loading, so it counts only the two calls below. No event loop runs before the
    // count is read, so both signals have to be sent from inside addToDictionary() and ignore().
    QSignalSpy accepted(&checker, &SpellCheckProvider::wordAccepted);
    checker.addToDictionary(QStringLiteral("Zeltrova"));
    QVERIFY(!checker.isMisspelled(u"Zeltrova"));
    checker.ignore(QStringLiteral("qwxz"));
    QVERIFY(!checker.isMisspelled(u"qwxz"));
    QCOMPARE(accepted.size(), 2);
    QCOMPARE(accepted[0].first().toString(), QStringLiteral("Zeltrova"));

    // Turning checking off marks nothing; choosing again loads the words added before.
    checker.choose(QStringLiteral("off"), AppLanguage::en);
    // Switching off takes effect within choose() itself, so there is nothing to wait for, unlike
    // switching on.
    QVERIFY(!checker.isActive());
    QVERIFY(!checker.isMisspelled(u"helo"));
    checker.choose(QString(), AppLanguage::en);
    QVERIFY(waitForDictionary(checker));
    QVERIFY(!checker.isMisspelled(u"Zeltrova"));
    QVERIFY(checker.isMisspelled(u"helo"));
}

void SpellCheckProviderTest::wordList_keptInTheWorkingDirectory_andReadWithTheDictionary() {
    Sandbox box;
    const QString dir = box.tmp.filePath(QStringLiteral("dicts"));
    QVERIFY(writeTestDictionary(dir, QStringLiteral("en_US"), testEnglishWords()));
    {
        SpellCheckProvider checker(box.storage(), {dir});
        checker.choose(QString(), AppLanguage::en);
        QVERIFY(waitForDictionary(checker));
        checker.addToDictionary(QStringLiteral("Zeltrova"));
        checker.addToDictionary(QStringLiteral("naïveté"));
        checker.addToDictionary(QStringLiteral("Zeltrova"));
        checker.ignore(QStringLiteral("qwxz"));
        // Added words reach the disk through a file task. Waiting for it here keeps the comparison
        // below from reading the file before the words are in it.
        checker.lastFileTask().waitForFinished();
    }
    const QString file = box.portableFile(StorageService::wordListFileName);
    // Three additions leave two lines: the repeated word is dropped, the order of adding is kept,
    // and the ignored word is not written. The last line ends with a line feed too.
    QCOMPARE(QString::fromUtf8(Sandbox::readBytes(file)), QStringLiteral("Zeltrova\nnaïveté\n"));

    // A list edited by hand: blank lines and Windows line ends are no words.
    Sandbox::writeBytes(file, QStringLiteral("Zeltrova\r\n\r\nnaïveté\r\n").toUtf8());
    SpellCheckProvider again(box.storage(), {dir});
    again.choose(QString(), AppLanguage::en);
    QVERIFY(waitForDictionary(again));
    // Split at line feeds, the edited file gives "Zeltrova\r", "\r", "naïveté\r" and an empty
    // rest; without the carriage returns and the empty entries, two words remain.
    QCOMPARE(again.personalWords(), (QStringList{"Zeltrova", "naïveté"}));
    QVERIFY(!again.isMisspelled(u"Zeltrova"));
    QVERIFY(!again.isMisspelled(u"naïveté"));
    QVERIFY(again.isMisspelled(u"qwxz")); // ignoring lasted one run only
}

void SpellCheckProviderTest::noDictionaryInstalled_everyWordCountsAsCorrect() {
    Sandbox box;
    // This directory is never created, so the provider also has to cope with a search path that
    // does not exist.
    SpellCheckProvider checker(box.storage(), {box.tmp.filePath(QStringLiteral("none"))});
    QSignalSpy changed(&checker, &SpellCheckProvider::dictionaryChanged);
    checker.choose(QString(), AppLanguage::en);
    QVERIFY(!checker.isActive());
    QVERIFY(!checker.isMisspelled(u"qwxz"));
    QVERIFY(checker.suggestions(u"qwxz").isEmpty());
    // With no dictionary in force, adding a word must not create a word list file.
    checker.addToDictionary(QStringLiteral("qwxz"));
    QVERIFY(!QFile::exists(box.portableFile(StorageService::wordListFileName)));
}

QTEST_MAIN(SpellCheckProviderTest)

#include "tst_spell_check_provider.moc"
