/*
 * Checks LocaleProvider from outside: the English and Japanese texts it answers, how it reads the
 * saved language file, and how it writes that file back. The tests work in a Sandbox of their own,
 * whose storage the provider is built on and whose language file they read and damage directly.
 * Loading and saving finish through the event loop, so a test first waits for the loaded signal or
 * for the lastWrite() future and only then looks at the outcome. A change of language, by
 * contrast, is expected to show at once, before the event loop runs again. Two tests are
 * data-driven: texts() and load() run once for each row of their _data() function.
 */
#include "future_wait.h"
#include "providers/locale_provider.h"
#include "sandbox.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using TextAccessor = QString (LocaleTexts::*)() const;
// Makes the member pointer known to Qt's meta-type system, through which QTest stores and fetches
// column values. The alias names LocaleTexts because a pointer written as &LocaleProvider::x has
// the type of the class that declares x; a text declared in LocaleProvider itself would have
// another type and no longer match the column.
Q_DECLARE_METATYPE(TextAccessor)

class TestLocaleProvider : public QObject {
    Q_OBJECT

private:
    // Builds a provider on the box's storage and runs the event loop, for five seconds at most,
    // until its load is in. It is a plain private function and not a slot, so QTest does not run
    // it as a test.
    static std::unique_ptr<LocaleProvider> loadedProvider(Sandbox& box) {
        auto provider = std::make_unique<LocaleProvider>(box.storage());
        // Asked first because a spy sees only signals sent after its creation: for a provider that
        // had already loaded, wait() would use up the full five seconds.
        if (!provider->isLoaded())
            QSignalSpy(provider.get(), &LocaleProvider::loaded).wait(5000);
        return provider;
    }

private slots:
    // Every text of the interface, character for character, in both languages.
    void texts_data() {
        // Rows stream their values in the order of these columns: accessor, English, Japanese. The
        // row name repeats the accessor's name, so a failure report says which text is wrong. A
        // new text needs a row here, since nothing else in this test finds it.
        QTest::addColumn<TextAccessor>("accessor");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("japanese");

        // The shortcut is part of the text and stays the same in both languages, so changing a key
        // means changing both columns.
        QTest::newRow("exitZenModeTooltip")
            << &LocaleProvider::exitZenModeTooltip << QStringLiteral("Exit Zen Mode (Ctrl+B)")
            << QStringLiteral("ゼンモード解除 (Ctrl+B)");
        QTest::newRow("helpGuideTooltip") << &LocaleProvider::helpGuideTooltip
                                          << QStringLiteral("Help & Guide") << QStringLiteral("使い方ガイド");
        QTest::newRow("settingsTooltip")
            << &LocaleProvider::settingsTooltip << QStringLiteral("Settings (Ctrl+,)")
            << QStringLiteral("設定 (Ctrl+,)");
        QTest::newRow("zenModeLabel")
            << &LocaleProvider::zenModeLabel << QStringLiteral("Zen Focus Mode (Ctrl+B)")
            << QStringLiteral("ゼンモード (Ctrl+B)");
        // Both texts end in three full stops, not in the single ellipsis character; the comparison
        // tells them apart.
        QTest::newRow("commandSearchHint")
            << &LocaleProvider::commandSearchHint << QStringLiteral("Type a command or search notes...")
            << QStringLiteral("コマンドの検索、またはメモのタイトル検索...");
        QTest::newRow("noNotesFound") << &LocaleProvider::noNotesFound << QStringLiteral("No notes found")
                                      << QStringLiteral("メモが見つかりません");
        QTest::newRow("notesCategory")
            << &LocaleProvider::notesCategory << QStringLiteral("NOTES") << QStringLiteral("メモ");
        QTest::newRow("allNotes") << &LocaleProvider::allNotes << QStringLiteral("All Notes")
                                  << QStringLiteral("すべてのメモ");
        QTest::newRow("favorites") << &LocaleProvider::favorites << QStringLiteral("Favorites")
                                   << QStringLiteral("お気に入り");
        QTest::newRow("foldersHeader")
            << &LocaleProvider::foldersHeader << QStringLiteral("FOLDERS") << QStringLiteral("フォルダ");
        QTest::newRow("newFolder") << &LocaleProvider::newFolder << QStringLiteral("New Folder")
                                   << QStringLiteral("新規フォルダ");
        QTest::newRow("trashBin") << &LocaleProvider::trashBin << QStringLiteral("Trash Bin")
                                  << QStringLiteral("ゴミ箱");
        QTest::newRow("enterPasswordHint")
            << &LocaleProvider::enterPasswordHint << QStringLiteral("Enter password...")
            << QStringLiteral("パスワードを入力...");
        QTest::newRow("passwordProtectionLabel")
            << &LocaleProvider::passwordProtectionLabel << QStringLiteral("Password Protection")
            << QStringLiteral("パスワード保護");
        QTest::newRow("cancelBtn") << &LocaleProvider::cancelBtn << QStringLiteral("Cancel")
                                   << QStringLiteral("キャンセル");
        QTest::newRow("folderLockedNotice")
            << &LocaleProvider::folderLockedNotice << QStringLiteral("This folder is password protected")
            << QStringLiteral("このフォルダはパスワード保護されています");
        QTest::newRow("incorrectPasswordError")
            << &LocaleProvider::incorrectPasswordError << QStringLiteral("Incorrect password")
            << QStringLiteral("パスワードが正しくありません");
        QTest::newRow("unlockFolderBtn")
            << &LocaleProvider::unlockFolderBtn << QStringLiteral("Unlock") << QStringLiteral("ロック解除");
        QTest::newRow("unlockFolderTitle")
            << &LocaleProvider::unlockFolderTitle << QStringLiteral("Unlock Folder")
            << QStringLiteral("フォルダのロック解除");
        QTest::newRow("newNoteBtn") << &LocaleProvider::newNoteBtn << QStringLiteral("New Note")
                                    << QStringLiteral("新規メモ");
        QTest::newRow("searchPlaceholder")
            << &LocaleProvider::searchPlaceholder << QStringLiteral("Search notes or #tag...")
            << QStringLiteral("検索または #タグ...");
        QTest::newRow("sortByCreated") << &LocaleProvider::sortByCreated << QStringLiteral("Sort by Created")
                                       << QStringLiteral("作成日時順");
        QTest::newRow("sortByManual")
            << &LocaleProvider::sortByManual << QStringLiteral("Custom Order (Drag)")
            << QStringLiteral("手動並び替え (ドラッグ)");
        QTest::newRow("sortByTitle") << &LocaleProvider::sortByTitle << QStringLiteral("Sort by Title")
                                     << QStringLiteral("タイトル順");
        QTest::newRow("sortByUpdated") << &LocaleProvider::sortByUpdated << QStringLiteral("Sort by Updated")
                                       << QStringLiteral("更新日時順");
        QTest::newRow("deletePermanentlyBtn")
            << &LocaleProvider::deletePermanentlyBtn << QStringLiteral("Delete Permanently")
            << QStringLiteral("完全に削除");
        QTest::newRow("editMode") << &LocaleProvider::editMode << QStringLiteral("Edit Mode")
                                  << QStringLiteral("編集モード");
        QTest::newRow("noteContentHint") << &LocaleProvider::noteContentHint
                                         << QStringLiteral("Start writing markdown or insert images...")
                                         << QStringLiteral("Markdownでメモを入力、または画像を貼り付け...");
        QTest::newRow("previewMode") << &LocaleProvider::previewMode << QStringLiteral("Preview Mode")
                                     << QStringLiteral("プレビュー");
        QTest::newRow("restoreNoteBtn")
            << &LocaleProvider::restoreNoteBtn << QStringLiteral("Restore Note") << QStringLiteral("復元");
        QTest::newRow("selectNotePrompt")
            << &LocaleProvider::selectNotePrompt << QStringLiteral("Select or create a note to start writing")
            << QStringLiteral("メモを選択するか新規作成して執筆を開始");
        QTest::newRow("trashBannerTitle")
            << &LocaleProvider::trashBannerTitle << QStringLiteral("This note is in the Trash Bin")
            << QStringLiteral("このメモはゴミ箱に入っています");
        // The Japanese text ends in the full-width exclamation mark, the English one in the ASCII
        // character.
        QTest::newRow("codeCopiedToast")
            << &LocaleProvider::codeCopiedToast << QStringLiteral("Code copied to clipboard!")
            << QStringLiteral("コードをクリップボードにコピーしました！");
        QTest::newRow("copyCodeBtn") << &LocaleProvider::copyCodeBtn << QStringLiteral("Copy Code")
                                     << QStringLiteral("コードをコピー");
        QTest::newRow("exportHtmlSubtitle")
            << &LocaleProvider::exportHtmlSubtitle
            << QStringLiteral("Styled webpage document for browsers and sharing")
            << QStringLiteral("ブラウザで閲覧可能なHTML形式");
        QTest::newRow("exportMdSubtitle")
            << &LocaleProvider::exportMdSubtitle
            << QStringLiteral("Standard Markdown format with headings and formatting")
            << QStringLiteral("標準的なMarkdownフォーマット");
        // The Japanese text keeps an English phrase in brackets on purpose of the comparison: it
        // must be there to the letter, as in storageModeLabel below.
        QTest::newRow("exportNoteTitle")
            << &LocaleProvider::exportNoteTitle << QStringLiteral("Export Single Note")
            << QStringLiteral("メモの書き出し (Single Note Export)");
        QTest::newRow("exportTxtSubtitle")
            << &LocaleProvider::exportTxtSubtitle << QStringLiteral("Raw unformatted text file")
            << QStringLiteral("プレーンテキスト形式");
        QTest::newRow("accentColorLabel")
            << &LocaleProvider::accentColorLabel << QStringLiteral("Accent Color")
            << QStringLiteral("アクセントカラー");
        QTest::newRow("appearanceTab")
            << &LocaleProvider::appearanceTab << QStringLiteral("Appearance & Layout")
            << QStringLiteral("表示・レイアウト");
        // The button reads Export although the accessor speaks of a backup; restoreDataBtn is its
        // counterpart and reads Import.
        QTest::newRow("backupDataBtn")
            << &LocaleProvider::backupDataBtn << QStringLiteral("Export") << QStringLiteral("エクスポート");
        QTest::newRow("dataTab") << &LocaleProvider::dataTab << QStringLiteral("Data & Backup")
                                 << QStringLiteral("データ管理");
        QTest::newRow("defaultViewEdit")
            << &LocaleProvider::defaultViewEdit << QStringLiteral("Edit Mode (Default)")
            << QStringLiteral("編集モード (標準)");
        QTest::newRow("defaultViewEditDesc")
            << &LocaleProvider::defaultViewEditDesc
            << QStringLiteral("Open notes directly in editable Markdown text view")
            << QStringLiteral("メモを開いた際に直接編集できるテキストエディタで表示します");
        QTest::newRow("defaultViewModeLabel")
            << &LocaleProvider::defaultViewModeLabel << QStringLiteral("Default Editor View Mode")
            << QStringLiteral("初期エディタ表示モード");
        // Same English words as previewMode, but a longer Japanese text (プレビューモード against プレビュー),
        // so the two accessors cannot be merged.
        QTest::newRow("defaultViewPreview")
            << &LocaleProvider::defaultViewPreview << QStringLiteral("Preview Mode")
            << QStringLiteral("プレビューモード");
        QTest::newRow("defaultViewPreviewDesc")
            << &LocaleProvider::defaultViewPreviewDesc
            << QStringLiteral("Open notes rendered as formatted Markdown preview")
            << QStringLiteral("メモを開いた際にきれいなMarkdownレンダリング画面で表示します");
        QTest::newRow("languageLabel") << &LocaleProvider::languageLabel << QStringLiteral("Display Language")
                                       << QStringLiteral("表示言語");
        QTest::newRow("noteCardStyleLabel")
            << &LocaleProvider::noteCardStyleLabel << QStringLiteral("Note List Display Style")
            << QStringLiteral("メモリストの表示形式");
        QTest::newRow("openFolderBtn")
            << &LocaleProvider::openFolderBtn << QStringLiteral("Open Data Folder in Explorer")
            << QStringLiteral("保存フォルダを開く (Explorer)");
        QTest::newRow("restoreDataBtn")
            << &LocaleProvider::restoreDataBtn << QStringLiteral("Import") << QStringLiteral("インポート");
        QTest::newRow("settingsTitle")
            << &LocaleProvider::settingsTitle << QStringLiteral("Settings") << QStringLiteral("設定");
        QTest::newRow("storageAppDataDesc")
            << &LocaleProvider::storageAppDataDesc
            << QStringLiteral("Saves data standard in AppData\\Roaming\\Zeltrova\\")
            << QStringLiteral("ユーザーの AppData\\Roaming\\Zeltrova\\ に全ノート・画像・バックアップを保存");
        QTest::newRow("storageAppDataTitle")
            << &LocaleProvider::storageAppDataTitle << QStringLiteral("AppData Mode")
            << QStringLiteral("AppDataモード");
        QTest::newRow("storageModeLabel")
            << &LocaleProvider::storageModeLabel << QStringLiteral("Storage Location & Mode")
            << QStringLiteral("データ保存場所・モード (Storage Location)");
        QTest::newRow("storagePortableDesc")
            << &LocaleProvider::storagePortableDesc
            << QStringLiteral("Saves data in data\\ inside app folder. Perfect for USB portable use")
            << QStringLiteral(
                   "アプリ実行フォルダ内の data\\ に全ノート・画像・バックアップを保存。USB持ち運びに最適");
        QTest::newRow("storagePortableTitle") << &LocaleProvider::storagePortableTitle
                                              << QStringLiteral("Portable Mode (Default & Recommended)")
                                              << QStringLiteral("ポータブルモード (推奨・デフォルト)");
        QTest::newRow("styleCompactTitleOnly")
            << &LocaleProvider::styleCompactTitleOnly << QStringLiteral("Compact / Title Only (Single-line)")
            << QStringLiteral("タイトルのみ (1行表示)");
        // The two languages do not say the same thing here: English promises 2.5x more notes,
        // Japanese speaks of title and date on one line. Each column is compared on its own, so
        // neither may be derived from the other.
        QTest::newRow("styleCompactTitleOnlyDesc")
            << &LocaleProvider::styleCompactTitleOnlyDesc
            << QStringLiteral("Show single-line titles to fit 2.5x more notes")
            << QStringLiteral("タイトルと日付のみを1行で表示し、一覧性を高めます");
        QTest::newRow("styleDetailed")
            << &LocaleProvider::styleDetailed << QStringLiteral("Detailed Cards (Default)")
            << QStringLiteral("詳細カード (標準)");
        QTest::newRow("styleDetailedDesc") << &LocaleProvider::styleDetailedDesc
                                           << QStringLiteral("Show title, text snippet, tags, and date")
                                           << QStringLiteral("タイトル・本文プレビュー・タグ・日付を表示");
        QTest::newRow("themeColorsTab") << &LocaleProvider::themeColorsTab << QStringLiteral("Theme & Colors")
                                        << QStringLiteral("テーマ・カラー");
        QTest::newRow("themeDark") << &LocaleProvider::themeDark << QStringLiteral("Dark")
                                   << QStringLiteral("ダーク");
        QTest::newRow("themeLight") << &LocaleProvider::themeLight << QStringLiteral("Light")
                                    << QStringLiteral("ライト");
        QTest::newRow("themeModeLabel")
            << &LocaleProvider::themeModeLabel << QStringLiteral("Theme Mode") << QStringLiteral("テーマ");
    }

    // Takes one text through English, Japanese and English again on the same provider. The last
    // step fails if a text, once switched, stayed in the language of the first change.
    void texts() {
        QFETCH(TextAccessor, accessor);
        QFETCH(QString, english);
        QFETCH(QString, japanese);

        // Declared before the provider and therefore destroyed after it, so the provider never
        // outlives its sandbox.
        Sandbox box;
        auto provider = loadedProvider(box);
        // Nothing has been saved in this new sandbox, so the load must end in the default,
        // English.
        QCOMPARE(provider->language(), AppLanguage::en);
        // The outer brackets are needed because a call binds tighter than ->*, and get() because
        // unique_ptr has no ->* of its own.
        QCOMPARE((provider.get()->*accessor)(), english);
        provider->setLanguage(AppLanguage::ja);
        QCOMPARE((provider.get()->*accessor)(), japanese);
        provider->setLanguage(AppLanguage::en);
        QCOMPARE((provider.get()->*accessor)(), english);
    }

    // Guards against escaping a backslash twice in the storage texts. The language is left at its
    // default, so it is the English texts that are examined.
    void storageDescriptions_keepSingleBackslashes() {
        Sandbox box;
        auto provider = loadedProvider(box);
        // The literal stands for Zeltrova and one backslash. A text ending in two would fail here
        // already; the next check finds a doubled one elsewhere in the path.
        QVERIFY(provider->storageAppDataDesc().endsWith(QLatin1String("Zeltrova\\")));
        QVERIFY(!provider->storageAppDataDesc().contains(QLatin1String("\\\\")));
        QCOMPARE(provider->storagePortableDesc().count(u'\\'), 1);
    }

    void load_data() {
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<AppLanguage>("expectedLanguage");
        // How often changed is sent while loading: once when the file holds a language code that
        // is accepted, otherwise not at all.
        QTest::addColumn<int>("expectedNotifications");

        // With no file the content stays empty, which load() also expects to read back at its end:
        // loading must not create the file.
        QTest::newRow("no file") << false << QByteArray() << AppLanguage::en << 0;
        QTest::newRow("ja") << true << QByteArray(R"({"language":"ja"})") << AppLanguage::ja << 1;
        // English is already the language before the load, yet one notification is expected: it
        // follows from having read a valid code, not from a difference.
        QTest::newRow("en") << true << QByteArray(R"({"language":"en"})") << AppLanguage::en << 1;
        // Codes are matched by case, so JA counts as unknown and falls back to English.
        QTest::newRow("upper-case JA") << true << QByteArray(R"({"language":"JA"})") << AppLanguage::en << 0;
        QTest::newRow("other code") << true << QByteArray(R"({"language":"fr"})") << AppLanguage::en << 0;
        QTest::newRow("number") << true << QByteArray(R"({"language":1})") << AppLanguage::en << 0;
        QTest::newRow("null value") << true << QByteArray(R"({"language":null})") << AppLanguage::en << 0;
        QTest::newRow("json null") << true << QByteArray("null") << AppLanguage::en << 0;
        // Valid JSON that even contains the code, but the root is an array and has no language
        // member.
        QTest::newRow("array") << true << QByteArray(R"(["ja"])") << AppLanguage::en << 0;
        // The comma at the end and the missing brace make the whole document invalid; the readable
        // "ja" in it must not be picked up.
        QTest::newRow("not json") << true << QByteArray(R"({"language":"ja",)") << AppLanguage::en << 0;
    }

    // Builds the provider itself instead of calling loadedProvider(), because it has to look at
    // the state before the load is in and to have its spies attached by then.
    void load() {
        QFETCH(bool, fileExists);
        QFETCH(QByteArray, content);
        QFETCH(AppLanguage, expectedLanguage);
        QFETCH(int, expectedNotifications);

        Sandbox box;
        const QString file = box.portableFile(StorageService::languageFileName);
        // Must come before the provider is constructed, as that is what starts the load.
        if (fileExists)
            Sandbox::writeBytes(file, content);

        LocaleProvider provider(box.storage());
        QSignalSpy changed(&provider, &LocaleProvider::changed);
        QSignalSpy loaded(&provider, &LocaleProvider::loaded);
        // The event loop has not run yet, so English is expected even in the row whose file says
        // ja. Texts can be asked for from the start.
        QCOMPARE(provider.language(), AppLanguage::en);
        QCOMPARE(provider.newFolder(), QStringLiteral("New Folder"));
        QVERIFY(loaded.wait(5000));

        QCOMPARE(provider.language(), expectedLanguage);
        // Counted right after loaded has arrived, so changed has to be sent no later than loaded.
        QCOMPARE(changed.count(), expectedNotifications);
        // Loading only reads: content that was rejected, such as the broken JSON, stays on disk
        // byte for byte.
        QCOMPARE(Sandbox::readBytes(file), content);
    }

    // Calls setLanguage() three times, twice with the language already in force, and expects a
    // notification and a write from each call.
    void setLanguage_alwaysNotifiesAndWrites() {
        Sandbox box;
        auto provider = loadedProvider(box);
        QSignalSpy changed(provider.get(), &LocaleProvider::changed);
        QSignalSpy written(provider.get(), &LocaleProvider::written);
        const QString file = box.portableFile(StorageService::languageFileName);

        // Already English: still announced and saved.
        provider->setLanguage(AppLanguage::en);
        // No event loop has run since the call, so the signal must be sent from within
        // setLanguage(). The spy is never cleared, hence the totals 1, 2 and 3.
        QCOMPARE(changed.count(), 1);
        QVERIFY(waitForFuture(provider->lastWrite()));
        // The comparison is by bytes: compact JSON without spaces or a final newline.
        QCOMPARE(Sandbox::readBytes(file), QByteArray(R"({"language":"en"})"));

        provider->setLanguage(AppLanguage::ja);
        QCOMPARE(provider->language(), AppLanguage::ja);
        QCOMPARE(provider->trashBin(), QStringLiteral("ゴミ箱"));
        QCOMPARE(changed.count(), 2);
        QVERIFY(waitForFuture(provider->lastWrite()));
        QCOMPARE(Sandbox::readBytes(file), QByteArray(R"({"language":"ja"})"));

        // Choosing the current language again rewrites the file.
        Sandbox::writeBytes(file, "damaged");
        // The language is ja already, so only an unconditional write can replace the damaged
        // bytes.
        provider->setLanguage(AppLanguage::ja);
        QCOMPARE(changed.count(), 3);
        QVERIFY(waitForFuture(provider->lastWrite()));
        // A finished future does not mean a successful write: one that failed finishes too, with
        // false as its result.
        QVERIFY(provider->lastWrite().result());
        QCOMPARE(Sandbox::readBytes(file), QByteArray(R"({"language":"ja"})"));
        // Polled rather than compared at once, since the written signal may still be on its way
        // when the future has finished. One is due for each of the three calls.
        QTRY_COMPARE(written.count(), 3);
    }

    void restart_usesLastSavedLanguage() {
        Sandbox box;
        {
            // The inner scope destroys this provider before the box restarts, without waiting for
            // any of its writes.
            auto provider = loadedProvider(box);
            // The sequence ja, en, ja ends on the language that is not the default. Had it ended
            // on en, a lost write would go unnoticed, because English is also what a missing file
            // gives.
            provider->setLanguage(AppLanguage::ja);
            provider->setLanguage(AppLanguage::en);
            provider->setLanguage(AppLanguage::ja);
            // Closing at once: the queued writes still reach the disk, in order.
        }
        box.restart();
        auto provider = loadedProvider(box);
        QCOMPARE(provider->language(), AppLanguage::ja);
        QCOMPARE(provider->settingsTitle(), QStringLiteral("設定"));
    }

    // A save that fails must be reported through the future without taking back the language
    // chosen.
    void failedWrite_keepsLanguageForTheRun() {
        Sandbox box;
        auto provider = loadedProvider(box);
        // A directory now stands where the language file belongs, so it cannot be opened for
        // writing. It is made after the load, which therefore still finds no file.
        QVERIFY(QDir().mkpath(box.portableFile(StorageService::languageFileName)));

        provider->setLanguage(AppLanguage::ja);
        QVERIFY(waitForFuture(provider->lastWrite()));
        // waitForFuture() above succeeds because the future finishes; the failure itself shows
        // only in this result.
        QCOMPARE(provider->lastWrite().result(), false);
        QCOMPARE(provider->language(), AppLanguage::ja);
    }
};

// Supplies main() with a QCoreApplication, which gives the event loop the waits depend on without
// needing a display.
QTEST_GUILESS_MAIN(TestLocaleProvider)
#include "tst_locale_provider.moc"
