/*
 * Tests how the settings, theme and locale providers read their saved values, apply changes and
 * write them back, checked against the exact bytes on disk. A provider starts its load when built
 * and the result arrives through the event loop, so tests wait for its loaded signal before they
 * look at values. Setters change the fields and announce it at once, while the write runs on and
 * is followed through lastWrite(). Destroying a provider waits for its queued writes, which is why
 * tests that expect no file first reset it. The last two tests hold the load halfway to show that
 * early changes wait for the saved values.
 */
#include "future_wait.h"
#include "providers/locale_provider.h"
#include "providers/settings_provider.h"
#include "providers/theme_provider.h"
#include "sandbox.h"
#include "test_thread.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

// What the store writes for default values in portable mode. Tests compare it byte for byte, so
// key order and the absence of spaces matter; it also serves as input for files that already hold
// the defaults.
const QByteArray defaultSettingsJson =
    R"({"noteCardStyle":"detailed","defaultViewMode":"edit","storageMode":"portable"})";

// Builds a provider on the sandbox's storage and hands it over after its load has arrived, so
// callers start from saved values and not from the built-in ones. The wait runs the event loop,
// which delivers the result.
template <typename Provider> std::unique_ptr<Provider> loaded(Sandbox& box) {
    auto provider = std::make_unique<Provider>(box.storage());
    // Asked first because a loaded signal that had already gone out would not come again, and the
    // wait would then use up its full five seconds.
    if (!provider->isLoaded())
        QSignalSpy(provider.get(), &Provider::loaded).wait(5000);
    return provider;
}

} // namespace

// Qt Test runs each private slot as a test, except that load_data feeds its rows to load by name.
// Each test makes its own Sandbox, so files written by one are not seen by the next.
class TestSettingsProvider : public QObject {
    Q_OBJECT

private slots:
    // Rows pair the bytes of a settings file with the two values expected from it. Content that
    // cannot be used must give the defaults, field by field where the document itself can be read.
    void load_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<NoteCardStyle>("expectedStyle");
        QTest::addColumn<DefaultViewMode>("expectedView");

        const auto d = NoteCardStyle::detailed;
        const auto c = NoteCardStyle::compactTitleOnly;
        const auto e = DefaultViewMode::edit;
        const auto p = DefaultViewMode::preview;
        // Empty content tells load() to write no file at all, so this row covers a missing file
        // and not one of zero length.
        QTest::newRow("no file") << QByteArray() << d << e;
        QTest::newRow("both set")
            << QByteArray(
                   R"({"noteCardStyle":"compactTitleOnly","defaultViewMode":"preview","storageMode":"portable"})")
            << c << p;
        QTest::newRow("explicit defaults") << defaultSettingsJson << d << e;
        // The fields are read independently: a missing view mode falls back to edit without
        // costing the style that was given.
        QTest::newRow("only style") << QByteArray(R"({"noteCardStyle":"compactTitleOnly"})") << c << e;
        QTest::newRow("only view") << QByteArray(R"({"defaultViewMode":"preview"})") << d << p;
        // Words must match whole: "compact" is only the start of a known style and gives detailed,
        // not compactTitleOnly.
        QTest::newRow("other words") << QByteArray(R"({"noteCardStyle":"compact","defaultViewMode":"edit2"})")
                                     << d << e;
        // Matching is case-sensitive, so "Preview" is an unknown word and the view mode stays
        // edit.
        QTest::newRow("other case")
            << QByteArray(R"({"noteCardStyle":"CompactTitleOnly","defaultViewMode":"Preview"})") << d << e;
        // Numbers are not taken as positions in the enum; a value that is not a string counts as
        // not given.
        QTest::newRow("numbers") << QByteArray(R"({"noteCardStyle":1,"defaultViewMode":2})") << d << e;
        QTest::newRow("nulls") << QByteArray(R"({"noteCardStyle":null,"defaultViewMode":null})") << d << e;
        QTest::newRow("nested") << QByteArray(R"({"noteCardStyle":["compactTitleOnly"]})") << d << e;
        // The top level must be an object. The one inside the array holds a valid style but is not
        // looked into.
        QTest::newRow("array") << QByteArray(R"([{"noteCardStyle":"compactTitleOnly"}])") << d << e;
        QTest::newRow("json null") << QByteArray("null") << d << e;
        // The closing brace is missing, so the document fails to parse as a whole and its readable
        // style is not salvaged.
        QTest::newRow("not json") << QByteArray(R"({"noteCardStyle":"compactTitleOnly")") << d << e;
    }

    void load() {
        QFETCH(QByteArray, content);
        QFETCH(NoteCardStyle, expectedStyle);
        QFETCH(DefaultViewMode, expectedView);

        Sandbox box;
        if (!content.isEmpty())
            Sandbox::writeBytes(box.portableFile(StorageService::settingsFileName), content);

        SettingsProvider provider(box.storage());
        QSignalSpy changed(&provider, &SettingsProvider::changed);
        QSignalSpy loadedSpy(&provider, &SettingsProvider::loaded);
        // The event loop has not run since the constructor, so nothing is in force yet. This also
        // shows that the spies above were attached in time to catch the load's signals.
        QCOMPARE(provider.workingDirPath(), QString());
        QVERIFY(loadedSpy.wait(5000));

        QCOMPARE(provider.noteCardStyle(), expectedStyle);
        QCOMPARE(provider.defaultViewMode(), expectedView);
        QCOMPARE(provider.storageMode(), StorageMode::portable);
        // Compared as QDir so that two spellings of the same directory, such as one with a
        // trailing slash, count as equal.
        QCOMPARE(QDir(provider.workingDirPath()), QDir(box.portableDir()));
        QCOMPARE(provider.isSwitchingStorage(), false);
        // A resolved working directory is announced even when the file gave nothing.
        QCOMPARE(changed.count(), 1);
    }

    // The three files contradict each other on purpose. The configuration file says appData and
    // must win, although both settings files say portable; the mode in a settings file is written
    // but not obeyed on loading.
    void load_takesModeFromConfigurationNotSettingsFile() {
        Sandbox box;
        Sandbox::writeBytes(box.supportDir() + u'/' + StorageService::configFileName,
                                 R"({"storageMode":"appData"})");
        Sandbox::writeBytes(box.supportDir() + u'/' + StorageService::settingsFileName,
                                 R"({"noteCardStyle":"compactTitleOnly","storageMode":"portable"})");
        // The portable directory's file must not be the one read.
        Sandbox::writeBytes(box.portableFile(StorageService::settingsFileName),
                                 R"({"defaultViewMode":"preview","storageMode":"portable"})");

        auto provider = loaded<SettingsProvider>(box);
        QCOMPARE(provider->storageMode(), StorageMode::appData);
        QCOMPARE(QDir(provider->workingDirPath()), QDir(box.supportDir()));
        QCOMPARE(provider->noteCardStyle(), NoteCardStyle::compactTitleOnly);
        // The support directory's file gives no view mode, so edit is the default. Preview here
        // would mean that the portable file had been read as well.
        QCOMPARE(provider->defaultViewMode(), DefaultViewMode::edit);
    }

    void load_unusableWorkingDir_keepsDefaultsSilently() {
        Sandbox box;
        // Files where both candidate directories should be: no working directory can be made.
        QVERIFY(QDir(box.paths.executable).removeRecursively());
        // A file can only take this path once the directory there is gone, hence the removal just
        // before.
        Sandbox::writeBytes(box.paths.executable, "not a directory");
        Sandbox::writeBytes(box.supportDir(), "not a directory");

        SettingsProvider provider(box.storage());
        QSignalSpy changed(&provider, &SettingsProvider::changed);
        QSignalSpy loadedSpy(&provider, &SettingsProvider::loaded);
        QVERIFY(loadedSpy.wait(5000));
        // Unlike in load(), no working directory was resolved, so there is no change to announce.
        // The loaded signal still comes, so whoever waits for it is not left hanging.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(provider.workingDirPath(), QString());
        QCOMPARE(provider.noteCardStyle(), NoteCardStyle::detailed);
        QCOMPARE(provider.defaultViewMode(), DefaultViewMode::edit);
    }

    void firstStartWithoutChanges_createsNoPreferenceFiles() {
        Sandbox box;
        auto settings = loaded<SettingsProvider>(box);
        auto theme = loaded<ThemeProvider>(box);
        auto locale = loaded<LocaleProvider>(box);
        // The providers go before the directory is listed: their destruction waits for queued
        // writes, so a file written late would still be found.
        settings.reset();
        theme.reset();
        locale.reset();
        QCOMPARE(QDir(box.portableDir()).entryList(QDir::Files), QStringList());
    }

    // The dictionary key stands in the file only while a choice differs from following the
    // language. Files from users who never chose one therefore keep their three keys.
    void spellCheckDictionary_writtenOnlyWhenChosen_missingMeansFollowLanguage() {
        Sandbox box;
        const QString file = box.portableFile(StorageService::settingsFileName);
        Sandbox::writeBytes(file, defaultSettingsJson);
        auto provider = loaded<SettingsProvider>(box);
        QCOMPARE(provider->spellCheckDictionary(), SettingsProvider::followLanguage);

        provider->setSpellCheckDictionary(SettingsProvider::spellCheckOff);
        QVERIFY(waitForFuture(provider->lastWrite()));
        QCOMPARE(
            Sandbox::readBytes(file),
            QByteArray(R"({"noteCardStyle":"detailed","defaultViewMode":"edit","storageMode":"portable",)"
                       R"("spellCheckDictionary":"off"})"));
        provider->setSpellCheckDictionary(QStringLiteral("en_GB"));
        QVERIFY(waitForFuture(provider->lastWrite()));
        // A fresh provider must find the choice on disk; asking the old one would only show the
        // value it holds in memory.
        provider.reset();
        provider = loaded<SettingsProvider>(box);
        QCOMPARE(provider->spellCheckDictionary(), QStringLiteral("en_GB"));

        // Going back to the default drops the key instead of storing a word for it, so the file
        // ends up byte for byte as it began.
        provider->setSpellCheckDictionary(SettingsProvider::followLanguage);
        QVERIFY(waitForFuture(provider->lastWrite()));
        QCOMPARE(Sandbox::readBytes(file), defaultSettingsJson);
    }

    // A change to one field rewrites the whole file, with the other fields at their present values
    // and the keys in fixed order.
    void setters_writeAllSettingsInOrder() {
        Sandbox box;
        auto provider = loaded<SettingsProvider>(box);
        QSignalSpy changed(provider.get(), &SettingsProvider::changed);
        const QString file = box.portableFile(StorageService::settingsFileName);

        provider->setNoteCardStyle(NoteCardStyle::compactTitleOnly);
        QCOMPARE(provider->noteCardStyle(), NoteCardStyle::compactTitleOnly);
        QCOMPARE(changed.count(), 1);
        QVERIFY(waitForFuture(provider->lastWrite()));
        // A finished future says only that the attempt is over; its result says whether the write
        // succeeded.
        QVERIFY(provider->lastWrite().result());
        QCOMPARE(
            Sandbox::readBytes(file),
            QByteArray(
                R"({"noteCardStyle":"compactTitleOnly","defaultViewMode":"edit","storageMode":"portable"})"));

        provider->setDefaultViewMode(DefaultViewMode::preview);
        QCOMPARE(changed.count(), 2);
        QVERIFY(waitForFuture(provider->lastWrite()));
        QCOMPARE(
            Sandbox::readBytes(file),
            QByteArray(
                R"({"noteCardStyle":"compactTitleOnly","defaultViewMode":"preview","storageMode":"portable"})"));

        // Two changes follow each other without a wait between. Each is announced, taking the
        // count from 2 to 4, and waiting for the last write is enough for the file to show both.
        provider->setNoteCardStyle(NoteCardStyle::detailed);
        provider->setDefaultViewMode(DefaultViewMode::edit);
        QCOMPARE(changed.count(), 4);
        QVERIFY(waitForFuture(provider->lastWrite()));
        QCOMPARE(Sandbox::readBytes(file), defaultSettingsJson);
    }

    void settingCurrentValue_writesNothing() {
        Sandbox box;
        const QString file = box.portableFile(StorageService::settingsFileName);
        // The file leaves out storageMode on purpose. A write would add that key, so even
        // rewriting the same two values would change the bytes compared at the end.
        Sandbox::writeBytes(file, R"({"noteCardStyle":"compactTitleOnly","defaultViewMode":"preview"})");
        auto provider = loaded<SettingsProvider>(box);
        QSignalSpy changed(provider.get(), &SettingsProvider::changed);
        QSignalSpy written(provider.get(), &SettingsProvider::written);

        provider->setNoteCardStyle(NoteCardStyle::compactTitleOnly);
        provider->setDefaultViewMode(DefaultViewMode::preview);
        QCOMPARE(changed.count(), 0);
        // The store's destruction waits for every queued write, so an unwanted one would show on disk.
        provider.reset();
        QCOMPARE(written.count(), 0);
        QCOMPARE(Sandbox::readBytes(file),
                 QByteArray(R"({"noteCardStyle":"compactTitleOnly","defaultViewMode":"preview"})"));
    }

    // A new sandbox starts in portable mode, so this request asks for what is already in force. It
    // is answered without the event loop running, announces nothing and does not create the
    // support directory.
    void setStorageMode_currentMode_answersTrueAtOnce() {
        Sandbox box;
        auto provider = loaded<SettingsProvider>(box);
        QSignalSpy changed(provider.get(), &SettingsProvider::changed);

        QFuture<bool> answer = provider->setStorageMode(StorageMode::portable);
        QVERIFY(answer.isFinished());
        QCOMPARE(answer.result(), true);
        QCOMPARE(provider->isSwitchingStorage(), false);
        provider.reset();
        QCOMPARE(changed.count(), 0);
        QVERIFY(!QFileInfo::exists(box.supportDir()));
        QCOMPARE(QDir(box.portableDir()).entryList(QDir::Files), QStringList());
    }

    void setStorageMode_switch_marksBusyAndWritesSettingsInNewDirectory() {
        Sandbox box;
        // No theme provider exists in this test, so if this file turns up in the new directory,
        // the switch itself carried it over.
        Sandbox::writeBytes(box.portableFile(StorageService::themeFileName), R"({"themeMode":"light"})");
        auto provider = loaded<SettingsProvider>(box);
        // This write is not waited for. The old directory's file, compared further down, must
        // still receive it with the portable mode, although the switch is requested right behind
        // it.
        provider->setNoteCardStyle(NoteCardStyle::compactTitleOnly);
        // Notes the busy flag at each changed signal. The list {true, false} then proves two
        // announcements, one when the switch begins and one after it has ended.
        QList<bool> busyWhenNotified;
        connect(provider.get(), &SettingsProvider::changed, this,
                [&] { busyWhenNotified << provider->isSwitchingStorage(); });

        QFuture<bool> answer = provider->setStorageMode(StorageMode::appData);
        // The flag is set before the call returns, so a second request made at once already meets
        // it.
        QCOMPARE(provider->isSwitchingStorage(), true);
        // A second request while one runs is refused.
        QFuture<bool> second = provider->setStorageMode(StorageMode::portable);
        QVERIFY(second.isFinished());
        QCOMPARE(second.result(), false);

        QTRY_VERIFY(answer.isFinished());
        QCOMPARE(answer.result(), true);
        QCOMPARE(busyWhenNotified, (QList<bool>{true, false}));
        QCOMPARE(provider->isSwitchingStorage(), false);
        QCOMPARE(provider->storageMode(), StorageMode::appData);
        QCOMPARE(QDir(provider->workingDirPath()), QDir(box.supportDir()));
        QCOMPARE(
            Sandbox::readBytes(box.supportDir() + u'/' + StorageService::settingsFileName),
            QByteArray(
                R"({"noteCardStyle":"compactTitleOnly","defaultViewMode":"edit","storageMode":"appData"})"));
        QCOMPARE(Sandbox::readBytes(box.supportDir() + u'/' + StorageService::themeFileName),
                 QByteArray(R"({"themeMode":"light"})"));
        // The old directory keeps its own record.
        QCOMPARE(
            Sandbox::readBytes(box.portableFile(StorageService::settingsFileName)),
            QByteArray(
                R"({"noteCardStyle":"compactTitleOnly","defaultViewMode":"edit","storageMode":"portable"})"));

        // Later changes go to the new directory; switching back to the mode now in force does nothing.
        provider->setDefaultViewMode(DefaultViewMode::preview);
        QVERIFY(waitForFuture(provider->lastWrite()));
        QCOMPARE(
            Sandbox::readBytes(box.supportDir() + u'/' + StorageService::settingsFileName),
            QByteArray(
                R"({"noteCardStyle":"compactTitleOnly","defaultViewMode":"preview","storageMode":"appData"})"));
        QVERIFY(provider->setStorageMode(StorageMode::appData).isFinished());

        // A new process starts in the recorded mode.
        provider.reset();
        box.restart();
        provider = loaded<SettingsProvider>(box);
        QCOMPARE(provider->storageMode(), StorageMode::appData);
        // Preview was written only to the new directory, while the old file still says edit, so
        // this value also shows which of the two was read.
        QCOMPARE(provider->defaultViewMode(), DefaultViewMode::preview);
    }

    // No event loop runs between the constructor and the request, so the load's result cannot have
    // arrived when the switch is asked for.
    void setStorageMode_beforeLoadArrives_endsInRequestedMode() {
        Sandbox box;
        SettingsProvider provider(box.storage());
        QFuture<bool> answer = provider.setStorageMode(StorageMode::appData);
        QTRY_VERIFY(answer.isFinished());
        QCOMPARE(answer.result(), true);
        QVERIFY(provider.isLoaded());
        // The load's result arrives first and must not undo the switch.
        QCOMPARE(provider.storageMode(), StorageMode::appData);
        QCOMPARE(QDir(provider.workingDirPath()), QDir(box.supportDir()));
        QCOMPARE(
            Sandbox::readBytes(box.supportDir() + u'/' + StorageService::settingsFileName),
            QByteArray(R"({"noteCardStyle":"detailed","defaultViewMode":"edit","storageMode":"appData"})"));
    }

    // Only the target is blocked here; the portable directory still works, so the load succeeds
    // and there is a valid state to fall back on.
    void setStorageMode_failure_answersFalseAndKeepsFields() {
        Sandbox box;
        // A file where the application-support directory should be: the target cannot be made.
        Sandbox::writeBytes(box.supportDir(), "not a directory");
        auto provider = loaded<SettingsProvider>(box);
        const QString dirBefore = provider->workingDirPath();
        QList<bool> busyWhenNotified;
        connect(provider.get(), &SettingsProvider::changed, this,
                [&] { busyWhenNotified << provider->isSwitchingStorage(); });
        QSignalSpy written(provider.get(), &SettingsProvider::written);

        QFuture<bool> answer = provider->setStorageMode(StorageMode::appData);
        QTRY_VERIFY(answer.isFinished());
        QCOMPARE(answer.result(), false);
        // A failed switch is announced twice as well. Without the second signal a listener would
        // go on showing the busy state.
        QCOMPARE(busyWhenNotified, (QList<bool>{true, false}));
        QCOMPARE(provider->storageMode(), StorageMode::portable);
        QCOMPARE(provider->workingDirPath(), dirBefore);
        provider.reset();
        // Counted after the reset, when queued writes are done: a failed switch must not record
        // the mode it did not reach.
        QCOMPARE(written.count(), 0);
        QCOMPARE(QDir(box.portableDir()).entryList(QDir::Files), QStringList());
    }

    void openWorkingFolder_opensWorkingDirectory() {
        Sandbox box;
        auto provider = loaded<SettingsProvider>(box);
        QFuture<void> done = provider->openWorkingFolder();
        QTRY_VERIFY(done.isFinished());
        // The sandbox's opener notes the path and the calling thread of each request, which are
        // checked here.
        QCOMPARE(box.opener.opened.size(), 1);
        QCOMPARE(QDir(box.opener.opened.first()), QDir(box.portableDir()));
        // The desktop services belong to the user-interface thread.
        QCOMPARE(box.opener.threads.first(), QThread::currentThread());
    }

    // A change made while the saved values are still being read (a slow disk at start-up) applies to them
    // once they are in force: it never works on the defaults, and its write never lands before the load.
    void changesDuringSlowLoad_applyToTheSavedValues() {
        Sandbox box;
        const QString themeFile = box.portableFile(StorageService::themeFileName);
        const QString languageFile = box.portableFile(StorageService::languageFileName);
        const QString settingsFile = box.portableFile(StorageService::settingsFileName);
        Sandbox::writeBytes(themeFile, R"({"themeMode":"light"})");
        Sandbox::writeBytes(languageFile, R"({"language":"en"})");
        // Preview differs from the default edit, so finding it after the style change proves that
        // the write started from the saved values.
        Sandbox::writeBytes(settingsFile, R"({"noteCardStyle":"detailed","defaultViewMode":"preview"})");

        // The hold must be in place before the first provider is built, because building one
        // starts its load.
        box.paths.hold();
        ThemeProvider theme(box.storage());
        LocaleProvider locale(box.storage());
        SettingsProvider settings(box.storage());
        // The first load holds the storage-mode lookup; the others wait for its answer.
        QVERIFY(box.paths.waitForHeld());
        QSignalSpy themeChanged(&theme, &ThemeProvider::changed);
        QSignalSpy settingsWritten(&settings, &SettingsProvider::written);

        // The outcome depends on what is toggled: the saved light becomes dark, whereas the
        // default dark would become light. The dark expected at the end therefore proves that the
        // toggle waited for the load.
        theme.toggleTheme();
        locale.setLanguage(AppLanguage::ja);
        settings.setNoteCardStyle(NoteCardStyle::compactTitleOnly);
        // Nothing changes or is written while the load is held, whatever the event loop runs meanwhile.
        QCoreApplication::processEvents();
        QVERIFY(!theme.isLoaded() && !locale.isLoaded() && !settings.isLoaded());
        QCOMPARE(theme.themeMode(), ThemeMode::dark);
        QCOMPARE(themeChanged.count(), 0);
        QCOMPARE(settings.noteCardStyle(), NoteCardStyle::detailed);
        QCOMPARE(Sandbox::readBytes(themeFile), QByteArray(R"({"themeMode":"light"})"));
        // A change that is still waiting already has its own unfinished future, so a caller can
        // wait for the write before it has begun.
        QVERIFY(!theme.lastWrite().isFinished());

        box.paths.release();
        QTRY_VERIFY(theme.isLoaded() && locale.isLoaded() && settings.isLoaded());
        // The toggle flipped the saved light mode; the other file kept its saved view mode.
        QCOMPARE(theme.themeMode(), ThemeMode::dark);
        QCOMPARE(locale.language(), AppLanguage::ja);
        QCOMPARE(settings.noteCardStyle(), NoteCardStyle::compactTitleOnly);
        QCOMPARE(settings.defaultViewMode(), DefaultViewMode::preview);
        // Being loaded does not mean being written: the held-back changes are applied with the
        // load, and their writes finish later.
        QTRY_VERIFY(theme.lastWrite().isFinished() && locale.lastWrite().isFinished() &&
                    settings.lastWrite().isFinished());
        QVERIFY(theme.lastWrite().result());
        QCOMPARE(Sandbox::readBytes(themeFile), QByteArray(R"({"themeMode":"dark"})"));
        QCOMPARE(Sandbox::readBytes(languageFile), QByteArray(R"({"language":"ja"})"));
        QCOMPARE(
            Sandbox::readBytes(settingsFile),
            QByteArray(
                R"({"noteCardStyle":"compactTitleOnly","defaultViewMode":"preview","storageMode":"portable"})"));
        // One change gives one write; the load by itself adds none. The check is retried because
        // the signal may be delivered after the future has finished.
        QTRY_COMPARE(settingsWritten.count(), 1);
    }

    // Quitting while the load is held: the store waits for it, applies the change to the saved value and
    // writes it before it goes.
    void quitDuringSlowLoad_keepsTheChange() {
        Sandbox box;
        const QString themeFile = box.portableFile(StorageService::themeFileName);
        Sandbox::writeBytes(themeFile, R"({"themeMode":"light"})");
        box.paths.hold();
        auto theme = std::make_unique<ThemeProvider>(box.storage());
        QVERIFY(box.paths.waitForHeld());
        theme->toggleTheme();
        const FileExecutor& files = box.state->files();
        bool destructorWaited = false;
        // The release has to come from a second thread, since this one is blocked inside the
        // destructor. Releasing earlier could let the load finish first, and the case of quitting
        // during it would not be tested.
        TestThread disk([&] {
            // The load is let go once the store's destructor waits for it.
            QDeadlineTimer deadline(5000);
            // The assignment keeps the latest answer for the check below. The loop also ends after
            // five seconds, and the load is released either way, so a destructor that waits
            // unnoticed cannot hang the test.
            while (!(destructorWaited = files.waitingCallers() > 0) && !deadline.hasExpired())
                QThread::yieldCurrentThread();
            box.paths.release();
        });
        theme.reset();
        // The thread must have ended before destructorWaited is read, because it is a plain bool
        // written over there.
        QVERIFY(disk.wait(5000));
        QVERIFY(destructorWaited);
        // The file began as light, so dark shows that the saved value was read and the toggled one
        // written before the destructor returned. A toggle of the default would have left light.
        QCOMPARE(Sandbox::readBytes(themeFile), QByteArray(R"({"themeMode":"dark"})"));
    }
};

// The guiless main creates a QCoreApplication, which provides the event loop these tests wait on
// without needing a display.
QTEST_GUILESS_MAIN(TestSettingsProvider)
#include "tst_settings_provider.moc"
