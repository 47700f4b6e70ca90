/*
 * Tests the life of the theme mode between a ThemeProvider and its JSON file in a temporary
 * directory. A provider starts out dark and takes in the file later, through the event loop, so
 * tests wait for loaded before they go on. toggleTheme() changes the mode in memory at once and
 * queues a write, whose outcome arrives through lastWrite() and written(). reloadFromDisk() goes
 * the other way and announces a change only when the file brings a different mode. The accent
 * colour lives in memory alone.
 */
#include "future_wait.h"
#include "providers/theme_provider.h"
#include "sandbox.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

class TestThemeProvider : public QObject {
    Q_OBJECT

private:
    // Asks isLoaded() first, so that no time is lost waiting for a signal that has already gone
    // by. If 5 seconds pass without it, the provider is returned all the same and the caller's
    // checks decide. Callers declare the result after the box, so the provider is destroyed before
    // it.
    static std::unique_ptr<ThemeProvider> loadedProvider(Sandbox& box) {
        auto provider = std::make_unique<ThemeProvider>(box.storage());
        if (!provider->isLoaded())
            QSignalSpy(provider.get(), &ThemeProvider::loaded).wait(5000);
        return provider;
    }

private slots:
    // Another computer's theme arrives in the directory: taken, unless the theme was changed here since.
    void reload_takesAnotherComputersTheme() {
        Sandbox box;
        auto provider = loadedProvider(box);
        QCOMPARE(provider->themeMode(), ThemeMode::dark);
        QSignalSpy changed(provider.get(), &ThemeProvider::changed);
        const QString file = box.portableFile(StorageService::themeFileName);

        // Nothing changed on disk: nothing is applied.
        QVERIFY(waitForFuture(provider->reloadFromDisk()));
        // No theme file has been written yet, so this also shows that reloading without a file
        // keeps the mode and stays silent.
        QCOMPARE(changed.size(), 0);

        Sandbox::writeBytes(file, R"({"themeMode":"light"})");
        QVERIFY(waitForFuture(provider->reloadFromDisk()));
        QCOMPARE(provider->themeMode(), ThemeMode::light);
        QCOMPARE(changed.size(), 1);

        // Changed here: the file now holds this store's choice, and reading it again changes nothing.
        provider->toggleTheme();
        // The write has to finish before the reload; until then the file may still say light, and
        // the reload would not be reading this provider's own choice.
        QVERIFY(waitForFuture(provider->lastWrite()));
        QCOMPARE(provider->themeMode(), ThemeMode::dark);
        QVERIFY(waitForFuture(provider->reloadFromDisk()));
        QCOMPARE(provider->themeMode(), ThemeMode::dark);
        // One for the light file and one for the toggle; rereading the provider's own write adds
        // none.
        QCOMPARE(changed.size(), 2);
        // Another computer's choice after that is taken.
        Sandbox::writeBytes(file, R"({"themeMode":"light"})");
        QVERIFY(waitForFuture(provider->reloadFromDisk()));
        QCOMPARE(provider->themeMode(), ThemeMode::light);
        QCOMPARE(changed.size(), 3);
    }
    // expectedNotifications counts changed() during loading. A file with a valid mode gives 1,
    // whichever mode it names; anything else gives 0 and leaves the dark default.
    void load_data() {
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<ThemeMode>("expectedMode");
        QTest::addColumn<int>("expectedNotifications");

        QTest::newRow("no file") << false << QByteArray() << ThemeMode::dark << 0;
        QTest::newRow("light") << true << QByteArray(R"({"themeMode":"light"})") << ThemeMode::light << 1;
        // Announced although dark is already in force: loading a valid mode notifies even without
        // a difference, unlike reloadFromDisk().
        QTest::newRow("dark") << true << QByteArray(R"({"themeMode":"dark"})") << ThemeMode::dark << 1;
        QTest::newRow("light among other keys")
            << true << QByteArray(R"({"x":1, "themeMode" : "light"})") << ThemeMode::light << 1;
        QTest::newRow("another word")
            << true << QByteArray(R"({"themeMode":"blue"})") << ThemeMode::dark << 0;
        QTest::newRow("upper case") << true << QByteArray(R"({"themeMode":"Light"})") << ThemeMode::dark << 0;
        QTest::newRow("number") << true << QByteArray(R"({"themeMode":1})") << ThemeMode::dark << 0;
        QTest::newRow("null value") << true << QByteArray(R"({"themeMode":null})") << ThemeMode::dark << 0;
        QTest::newRow("missing key") << true << QByteArray(R"({"mode":"light"})") << ThemeMode::dark << 0;
        QTest::newRow("array") << true << QByteArray(R"(["light"])") << ThemeMode::dark << 0;
        // The closing brace is missing, so the mode is not taken even though the key and its value
        // can be read.
        QTest::newRow("not json") << true << QByteArray(R"({"themeMode":"light")") << ThemeMode::dark << 0;
        QTest::newRow("empty file") << true << QByteArray() << ThemeMode::dark << 0;
    }

    void load() {
        QFETCH(bool, fileExists);
        QFETCH(QByteArray, content);
        QFETCH(ThemeMode, expectedMode);
        QFETCH(int, expectedNotifications);

        Sandbox box;
        // The file has to be in place before the provider is constructed, because construction is
        // what starts the loading.
        const QString file = box.portableFile(StorageService::themeFileName);
        if (fileExists)
            Sandbox::writeBytes(file, content);

        ThemeProvider provider(box.storage());
        QSignalSpy changed(&provider, &ThemeProvider::changed);
        QSignalSpy loaded(&provider, &ThemeProvider::loaded);
        // Still dark even in the rows with a light file: no event loop has run since construction,
        // so the loaded mode cannot be in force yet. For the same reason the spies above miss
        // nothing.
        QCOMPARE(provider.themeMode(), ThemeMode::dark);
        QVERIFY(loaded.wait(5000));

        QCOMPARE(provider.themeMode(), expectedMode);
        QCOMPARE(changed.count(), expectedNotifications);
        QCOMPARE(provider.accentColor(), QRgb(0xFF5E6AD2));
        // A damaged file is left for the next write to replace, never removed.
        QCOMPARE(QFileInfo::exists(file), fileExists);
        // In the row "no file" both sides are empty; the existence check above is what tells a
        // missing file from an empty one.
        QCOMPARE(Sandbox::readBytes(file), content);
    }

    void toggleTwice_writesEachModeCompactly() {
        Sandbox box;
        auto provider = loadedProvider(box);
        QSignalSpy changed(provider.get(), &ThemeProvider::changed);
        QSignalSpy written(provider.get(), &ThemeProvider::written);
        const QString file = box.portableFile(StorageService::themeFileName);

        provider->toggleTheme();
        // The new mode is in force and announced before the write.
        QCOMPARE(provider->themeMode(), ThemeMode::light);
        QCOMPARE(changed.count(), 1);
        QVERIFY(waitForFuture(provider->lastWrite()));
        QVERIFY(provider->lastWrite().result());
        // The answer finishes once the write has been taken in here, after written().
        QCOMPARE(written.count(), 1);
        // The whole file is compared byte for byte, so added spaces, a line end or a second key
        // such as the accent would fail here.
        QCOMPARE(Sandbox::readBytes(file), QByteArray(R"({"themeMode":"light"})"));

        provider->toggleTheme();
        QCOMPARE(provider->themeMode(), ThemeMode::dark);
        QCOMPARE(changed.count(), 2);
        QVERIFY(waitForFuture(provider->lastWrite()));
        QCOMPARE(Sandbox::readBytes(file), QByteArray(R"({"themeMode":"dark"})"));

        QTRY_COMPARE(written.count(), 2);
        QCOMPARE(written.at(0).at(0).toBool(), true);
        QCOMPARE(written.at(1).at(0).toBool(), true);
    }

    void manyQueuedToggles_fileEndsWithLastMode() {
        Sandbox box;
        auto provider = loadedProvider(box);
        // An odd count, so the end differs from the start: from dark, toggle 1 gives light, 2
        // dark, and 201 light. The loop never returns to the event loop, which lets the writes
        // pile up.
        for (int i = 0; i < 201; ++i)
            provider->toggleTheme();
        QCOMPARE(provider->themeMode(), ThemeMode::light);
        QVERIFY(waitForFuture(provider->lastWrite()));
        QCOMPARE(Sandbox::readBytes(box.portableFile(StorageService::themeFileName)),
                 QByteArray(R"({"themeMode":"light"})"));
    }

    void restart_keepsModeButNotAccent() {
        Sandbox box;
        {
            auto provider = loadedProvider(box);
            QSignalSpy changed(provider.get(), &ThemeProvider::changed);
            provider->setAccentColor(0xFF10B981);
            QCOMPARE(provider->accentColor(), QRgb(0xFF10B981));
            QCOMPARE(changed.count(), 1);
            // Setting the accent is announced like a mode change but creates no file.
            QVERIFY(!QFileInfo::exists(box.portableFile(StorageService::themeFileName)));

            provider->toggleTheme();
            // Closing at once: the queued write still reaches the disk.
        }
        box.restart();
        auto provider = loadedProvider(box);
        // The first provider is gone and the default is dark, so light can only have come from the
        // file.
        QCOMPARE(provider->themeMode(), ThemeMode::light);
        QCOMPARE(provider->accentColor(), QRgb(0xFF5E6AD2));
    }

    void failedWrite_keepsNewModeForTheRun() {
        Sandbox box;
        // Loaded before the directory is made below, so loading meets a missing file and only the
        // write meets the obstacle.
        auto provider = loadedProvider(box);
        // A directory where the file should be makes every write fail.
        QVERIFY(QDir().mkpath(box.portableFile(StorageService::themeFileName)));
        QSignalSpy written(provider.get(), &ThemeProvider::written);

        provider->toggleTheme();
        QVERIFY(waitForFuture(provider->lastWrite()));
        QCOMPARE(provider->lastWrite().result(), false);
        QTRY_COMPARE(written.count(), 1);
        QCOMPARE(written.at(0).at(0).toBool(), false);
        // A failed write is reported as false by both the future and the signal, but the mode is
        // not rolled back.
        QCOMPARE(provider->themeMode(), ThemeMode::light);
    }
};

// No GUI application is needed: QRgb is a plain integer, and the waits need only a core event
// loop.
QTEST_GUILESS_MAIN(TestThemeProvider)
#include "tst_theme_provider.moc"
