/*
 * Supplies the wording of the interface in two languages: each method hands pick an English text
 * and its Japanese counterpart, in that order, and answers with the one chosen. Values such as
 * counts, names and paths are put in after the choice, so each language can place them where its
 * grammar wants them. The result is an ordinary string that does not follow a later change of
 * language, so a screen has to ask again when LocaleProvider emits changed().
 */
#include "providers/locale_texts.h"

// Both texts are evaluated before pick chooses. That is cheap, because QStringLiteral lays the
// characters out at compile time and nothing is converted or allocated for them here.
QString LocaleTexts::exitZenModeTooltip() const {
    return pick(QStringLiteral("Exit Zen Mode (Ctrl+B)"), QStringLiteral("ゼンモード解除 (Ctrl+B)"));
}
QString LocaleTexts::helpGuideTooltip() const {
    return pick(QStringLiteral("Help & Guide"), QStringLiteral("使い方ガイド"));
}
// The shortcut in parentheses is wording only; nothing in this method binds the key, so a changed
// binding has to be carried over by hand in both languages.
QString LocaleTexts::settingsTooltip() const {
    return pick(QStringLiteral("Settings (Ctrl+,)"), QStringLiteral("設定 (Ctrl+,)"));
}
// Names the same shortcut as exitZenModeTooltip, so a new key means editing four literals in two
// methods.
QString LocaleTexts::zenModeLabel() const {
    return pick(QStringLiteral("Zen Focus Mode (Ctrl+B)"), QStringLiteral("ゼンモード (Ctrl+B)"));
}
QString LocaleTexts::commandSearchHint() const {
    return pick(QStringLiteral("Type a command or search notes..."),
                QStringLiteral("コマンドの検索、またはメモのタイトル検索..."));
}
QString LocaleTexts::noNotesFound() const {
    return pick(QStringLiteral("No notes found"), QStringLiteral("メモが見つかりません"));
}
// The capitals are part of the English literal, here and in foldersHeader. Japanese has no letter
// case, so the heading cannot be told from notes in running text by its letters alone.
QString LocaleTexts::notesCategory() const {
    return pick(QStringLiteral("NOTES"), QStringLiteral("メモ"));
}
QString LocaleTexts::allNotes() const {
    return pick(QStringLiteral("All Notes"), QStringLiteral("すべてのメモ"));
}
QString LocaleTexts::favorites() const {
    return pick(QStringLiteral("Favorites"), QStringLiteral("お気に入り"));
}
QString LocaleTexts::foldersHeader() const {
    return pick(QStringLiteral("FOLDERS"), QStringLiteral("フォルダ"));
}
// The English text equals the name NoteProvider::createFolder gives a folder without one. That
// fallback is a fixed literal in the store, so it stays English when the interface is Japanese.
QString LocaleTexts::newFolder() const {
    return pick(QStringLiteral("New Folder"), QStringLiteral("新規フォルダ"));
}
QString LocaleTexts::trashBin() const {
    return pick(QStringLiteral("Trash Bin"), QStringLiteral("ゴミ箱"));
}
QString LocaleTexts::enterPasswordHint() const {
    return pick(QStringLiteral("Enter password..."), QStringLiteral("パスワードを入力..."));
}
QString LocaleTexts::passwordProtectionLabel() const {
    return pick(QStringLiteral("Password Protection"), QStringLiteral("パスワード保護"));
}
QString LocaleTexts::cancelBtn() const {
    return pick(QStringLiteral("Cancel"), QStringLiteral("キャンセル"));
}
QString LocaleTexts::folderLockedNotice() const {
    return pick(QStringLiteral("This folder is password protected"),
                QStringLiteral("このフォルダはパスワード保護されています"));
}
// Fits only one of the two reasons for which NoteProvider::unlockFolder answers false; the other
// is a folder id that is not found.
QString LocaleTexts::incorrectPasswordError() const {
    return pick(QStringLiteral("Incorrect password"), QStringLiteral("パスワードが正しくありません"));
}
QString LocaleTexts::unlockFolderBtn() const {
    return pick(QStringLiteral("Unlock"), QStringLiteral("ロック解除"));
}
QString LocaleTexts::unlockFolderTitle() const {
    return pick(QStringLiteral("Unlock Folder"), QStringLiteral("フォルダのロック解除"));
}
QString LocaleTexts::newNoteBtn() const {
    return pick(QStringLiteral("New Note"), QStringLiteral("新規メモ"));
}
// Tells the user that a # before a word looks for a tag, so the hint depends on the search
// treating # that way.
QString LocaleTexts::searchPlaceholder() const {
    return pick(QStringLiteral("Search notes or #tag..."), QStringLiteral("検索または #タグ..."));
}
QString LocaleTexts::sortByCreated() const {
    return pick(QStringLiteral("Sort by Created"), QStringLiteral("作成日時順"));
}
QString LocaleTexts::sortByManual() const {
    return pick(QStringLiteral("Custom Order (Drag)"), QStringLiteral("手動並び替え (ドラッグ)"));
}
QString LocaleTexts::sortByTitle() const {
    return pick(QStringLiteral("Sort by Title"), QStringLiteral("タイトル順"));
}
QString LocaleTexts::sortByUpdated() const {
    return pick(QStringLiteral("Sort by Updated"), QStringLiteral("更新日時順"));
}
QString LocaleTexts::deletePermanentlyBtn() const {
    return pick(QStringLiteral("Delete Permanently"), QStringLiteral("完全に削除"));
}
QString LocaleTexts::editMode() const {
    return pick(QStringLiteral("Edit Mode"), QStringLiteral("編集モード"));
}
QString LocaleTexts::findPlaceholder() const {
    return pick(QStringLiteral("Find in note"), QStringLiteral("メモ内を検索"));
}
QString LocaleTexts::replacePlaceholder() const {
    return pick(QStringLiteral("Replace with"), QStringLiteral("置換後の文字列"));
}
// Shows which match is current, with `current` counted from 1 as the wording "1 of 12" implies.
// For 3 and 12 the English text reads "3 of 12". The Japanese one names the total first, which is
// why its markers stand in reverse order while the arg calls do not: the first call fills %1
// wherever it is, the second %2.
QString LocaleTexts::findMatchCount(int current, int total) const {
    return pick(QStringLiteral("%1 of %2"), QStringLiteral("%2 件中 %1 件目")).arg(current).arg(total);
}
// The text for a search without matches, where findMatchCount would read "0 of 0".
QString LocaleTexts::findNoResults() const {
    return pick(QStringLiteral("No results"), QStringLiteral("見つかりません"));
}
QString LocaleTexts::findPreviousTooltip() const {
    return pick(QStringLiteral("Previous match (Shift+Enter)"), QStringLiteral("前の一致 (Shift+Enter)"));
}
QString LocaleTexts::findNextTooltip() const {
    return pick(QStringLiteral("Next match (Enter)"), QStringLiteral("次の一致 (Enter)"));
}
QString LocaleTexts::findMatchCaseTooltip() const {
    return pick(QStringLiteral("Match case"), QStringLiteral("大文字と小文字を区別"));
}
QString LocaleTexts::findWholeWordTooltip() const {
    return pick(QStringLiteral("Whole word"), QStringLiteral("単語単位で検索"));
}
// Differs from historyClose by the key in parentheses, so the two cannot share one entry.
QString LocaleTexts::findCloseTooltip() const {
    return pick(QStringLiteral("Close (Esc)"), QStringLiteral("閉じる (Esc)"));
}
QString LocaleTexts::replaceBtn() const {
    return pick(QStringLiteral("Replace"), QStringLiteral("置換"));
}
QString LocaleTexts::replaceAllBtn() const {
    return pick(QStringLiteral("Replace All"), QStringLiteral("すべて置換"));
}
QString LocaleTexts::spellAddToDictionary() const {
    return pick(QStringLiteral("Add to Dictionary"), QStringLiteral("辞書に追加"));
}
QString LocaleTexts::spellIgnore() const {
    return pick(QStringLiteral("Ignore"), QStringLiteral("無視"));
}
QString LocaleTexts::spellNoSuggestions() const {
    return pick(QStringLiteral("No suggestions"), QStringLiteral("候補がありません"));
}
QString LocaleTexts::spellCheckLabel() const {
    return pick(QStringLiteral("Spell Checking"), QStringLiteral("スペルチェック"));
}
// Puts the dictionary's name into the label: "en_US" gives "Follow display language (en_US)". The
// name is used as passed in and is not translated.
QString LocaleTexts::spellCheckFollowLanguage(const QString& dictionary) const {
    return pick(QStringLiteral("Follow display language (%1)"), QStringLiteral("表示言語に合わせる (%1)"))
        .arg(dictionary);
}
QString LocaleTexts::spellCheckOff() const {
    return pick(QStringLiteral("Off"), QStringLiteral("オフ"));
}
QString LocaleTexts::spellCheckNoDictionary() const {
    return pick(QStringLiteral("No dictionary installed"),
                QStringLiteral("辞書がインストールされていません"));
}
QString LocaleTexts::noteContentHint() const {
    return pick(QStringLiteral("Start writing markdown or insert images..."),
                QStringLiteral("Markdownでメモを入力、または画像を貼り付け..."));
}
// The English text is the same as in defaultViewPreview, but the Japanese one is shorter. Merging
// the two entries would change what Japanese users see in one of the places.
QString LocaleTexts::previewMode() const {
    return pick(QStringLiteral("Preview Mode"), QStringLiteral("プレビュー"));
}
QString LocaleTexts::restoreNoteBtn() const {
    return pick(QStringLiteral("Restore Note"), QStringLiteral("復元"));
}
QString LocaleTexts::saveFailedStatus() const {
    return pick(QStringLiteral("Not saved \u2013 retrying"),
                QStringLiteral("保存できません \u2013 再試行中"));
}
QString LocaleTexts::selectNotePrompt() const {
    return pick(QStringLiteral("Select or create a note to start writing"),
                QStringLiteral("メモを選択するか新規作成して執筆を開始"));
}
QString LocaleTexts::trashBannerTitle() const {
    return pick(QStringLiteral("This note is in the Trash Bin"),
                QStringLiteral("このメモはゴミ箱に入っています"));
}
QString LocaleTexts::codeCopiedToast() const {
    return pick(QStringLiteral("Code copied to clipboard!"),
                QStringLiteral("コードをクリップボードにコピーしました！"));
}
QString LocaleTexts::copyCodeBtn() const {
    return pick(QStringLiteral("Copy Code"), QStringLiteral("コードをコピー"));
}
QString LocaleTexts::previewTruncatedNotice() const {
    return pick(QStringLiteral("The preview ends here: the rest of this note is too long to show."),
                QStringLiteral("プレビューはここまでです。このメモの残りは長すぎるため表示できません。"));
}
QString LocaleTexts::exportHtmlSubtitle() const {
    return pick(QStringLiteral("Styled webpage document for browsers and sharing"),
                QStringLiteral("ブラウザで閲覧可能なHTML形式"));
}
QString LocaleTexts::exportMdSubtitle() const {
    return pick(QStringLiteral("Standard Markdown format with headings and formatting"),
                QStringLiteral("標準的なMarkdownフォーマット"));
}
// The Japanese text carries English words in parentheses, as storageModeLabel does, so rewording
// the English title may mean editing both literals.
QString LocaleTexts::exportNoteTitle() const {
    return pick(QStringLiteral("Export Single Note"), QStringLiteral("メモの書き出し (Single Note Export)"));
}
QString LocaleTexts::exportTxtSubtitle() const {
    return pick(QStringLiteral("Raw unformatted text file"), QStringLiteral("プレーンテキスト形式"));
}
QString LocaleTexts::accentColorLabel() const {
    return pick(QStringLiteral("Accent Color"), QStringLiteral("アクセントカラー"));
}
QString LocaleTexts::appearanceTab() const {
    return pick(QStringLiteral("Appearance & Layout"), QStringLiteral("表示・レイアウト"));
}
// The label says "Export" although the method is named for a backup, and restoreDataBtn likewise
// says "Import". Search for the method name, not the label, when looking for the button's code.
QString LocaleTexts::backupDataBtn() const {
    return pick(QStringLiteral("Export"), QStringLiteral("エクスポート"));
}
QString LocaleTexts::dataTab() const {
    return pick(QStringLiteral("Data & Backup"), QStringLiteral("データ管理"));
}
// "(Default)" is fixed wording and is not derived from the setting. If the default view changes,
// this text must change too; the same holds for styleDetailed and storagePortableTitle.
QString LocaleTexts::defaultViewEdit() const {
    return pick(QStringLiteral("Edit Mode (Default)"), QStringLiteral("編集モード (標準)"));
}
QString LocaleTexts::defaultViewEditDesc() const {
    return pick(QStringLiteral("Open notes directly in editable Markdown text view"),
                QStringLiteral("メモを開いた際に直接編集できるテキストエディタで表示します"));
}
QString LocaleTexts::defaultViewModeLabel() const {
    return pick(QStringLiteral("Default Editor View Mode"), QStringLiteral("初期エディタ表示モード"));
}
QString LocaleTexts::defaultViewPreview() const {
    return pick(QStringLiteral("Preview Mode"), QStringLiteral("プレビューモード"));
}
QString LocaleTexts::defaultViewPreviewDesc() const {
    return pick(QStringLiteral("Open notes rendered as formatted Markdown preview"),
                QStringLiteral("メモを開いた際にきれいなMarkdownレンダリング画面で表示します"));
}
QString LocaleTexts::languageLabel() const {
    return pick(QStringLiteral("Display Language"), QStringLiteral("表示言語"));
}
QString LocaleTexts::noteCardStyleLabel() const {
    return pick(QStringLiteral("Note List Display Style"), QStringLiteral("メモリストの表示形式"));
}
// Both languages name Explorer, the Windows file manager, which ties the wording to that platform.
QString LocaleTexts::openFolderBtn() const {
    return pick(QStringLiteral("Open Data Folder in Explorer"),
                QStringLiteral("保存フォルダを開く (Explorer)"));
}
QString LocaleTexts::restoreDataBtn() const {
    return pick(QStringLiteral("Import"), QStringLiteral("インポート"));
}
QString LocaleTexts::settingsTitle() const {
    return pick(QStringLiteral("Settings"), QStringLiteral("設定"));
}
QString LocaleTexts::storageAppDataDesc() const {
    return pick(
        QStringLiteral("Saves data standard in AppData\\Roaming\\Zeltrova\\"),
        QStringLiteral("ユーザーの AppData\\Roaming\\Zeltrova\\ に全ノート・画像・バックアップを保存"));
}
QString LocaleTexts::storageAppDataTitle() const {
    return pick(QStringLiteral("AppData Mode"), QStringLiteral("AppDataモード"));
}
QString LocaleTexts::storageModeLabel() const {
    return pick(QStringLiteral("Storage Location & Mode"),
                QStringLiteral("データ保存場所・モード (Storage Location)"));
}
QString LocaleTexts::storagePortableDesc() const {
    return pick(QStringLiteral("Saves data in data\\ inside app folder. Perfect for USB portable use"),
                QStringLiteral(
                    "アプリ実行フォルダ内の data\\ に全ノート・画像・バックアップを保存。USB持ち運びに最適"));
}
QString LocaleTexts::storagePortableTitle() const {
    return pick(QStringLiteral("Portable Mode (Default & Recommended)"),
                QStringLiteral("ポータブルモード (推奨・デフォルト)"));
}
QString LocaleTexts::styleCompactTitleOnly() const {
    return pick(QStringLiteral("Compact / Title Only (Single-line)"),
                QStringLiteral("タイトルのみ (1行表示)"));
}
// Only the English text gives a figure, 2.5 times more notes. The Japanese one speaks of title and
// date on one line, so a different row height would affect one language and a different choice of
// fields the other.
QString LocaleTexts::styleCompactTitleOnlyDesc() const {
    return pick(QStringLiteral("Show single-line titles to fit 2.5x more notes"),
                QStringLiteral("タイトルと日付のみを1行で表示し、一覧性を高めます"));
}
QString LocaleTexts::styleDetailed() const {
    return pick(QStringLiteral("Detailed Cards (Default)"), QStringLiteral("詳細カード (標準)"));
}
QString LocaleTexts::styleDetailedDesc() const {
    return pick(QStringLiteral("Show title, text snippet, tags, and date"),
                QStringLiteral("タイトル・本文プレビュー・タグ・日付を表示"));
}
QString LocaleTexts::themeColorsTab() const {
    return pick(QStringLiteral("Theme & Colors"), QStringLiteral("テーマ・カラー"));
}
QString LocaleTexts::themeDark() const {
    return pick(QStringLiteral("Dark"), QStringLiteral("ダーク"));
}
QString LocaleTexts::themeLight() const {
    return pick(QStringLiteral("Light"), QStringLiteral("ライト"));
}
QString LocaleTexts::themeModeLabel() const {
    return pick(QStringLiteral("Theme Mode"), QStringLiteral("テーマ"));
}
// The file name is inserted in the middle of the sentence in both languages. A name that itself
// contains "%1" comes out unchanged, since a single arg call does not look again at the text it
// has inserted.
QString LocaleTexts::dataFileConflictToast(const QString& copyName) const {
    return pick(QStringLiteral("Another program changed the data file. Its version was kept as %1."),
                QStringLiteral(
                    "別のプログラムがデータファイルを変更しました。その内容は %1 に保存されています。"))
        .arg(copyName);
}
// Builds one or two sentences from two independent counts: notes taken over and notes kept in both
// versions. 3 and 0 give only the first sentence, 0 and 2 only the second, and 3 and 1 give "3
// notes came from another computer. 1 note was also changed there: both versions are kept."
QString LocaleTexts::mergedFromOtherComputerToast(int fromOther, int copies) const {
    // The singular sentences have the 1 written out and no marker, so arg is applied in the plural
    // branch only. Japanese needs no plural form, but its texts follow the same split.
    const QString came = fromOther == 1
                             ? pick(QStringLiteral("1 note came from another computer."),
                                    QStringLiteral("別のコンピューターから 1 件のメモを取り込みました。"))
                             : pick(QStringLiteral("%1 notes came from another computer."),
                                    QStringLiteral("別のコンピューターから %1 件のメモを取り込みました。"))
                                   .arg(fromOther);
    // Without copies the first sentence is the whole message, and the second is not built.
    if (copies == 0)
        return came;
    // The plural text adds "of each", so this is more than a swapped number and could not be made
    // by adding an "s".
    const QString kept =
        copies == 1
            ? pick(QStringLiteral("1 note was also changed there: both versions are kept."),
                   QStringLiteral("1 件は両方で編集されていたため、両方の内容を残しています。"))
            : pick(QStringLiteral("%1 notes were also changed there: both versions of each are kept."),
                   QStringLiteral("%1 件は両方で編集されていたため、それぞれ両方の内容を残しています。"))
                  .arg(copies);
    // With nothing taken over, the first sentence would say "0 notes", so it is dropped. Otherwise
    // English needs a space between the sentences, while Japanese gets an empty string because its
    // full stop already sets them apart.
    return fromOther == 0 ? kept : came + pick(QStringLiteral(" "), QString()) + kept;
}
// Answers the pattern with both markers still open, unlike the other methods here that take
// values. Filling both in one arg(a, b) call leaves a title containing "%2" intact; with two
// chained calls the second would replace that "%2" as well.
QString LocaleTexts::conflictCopyTitleFormat() const {
    return pick(QStringLiteral("%1 (conflicting copy %2)"), QStringLiteral("%1（競合コピー %2）"));
}
// The compiler joins the pieces of a literal with nothing between them, so the space after "saved"
// at the end of the first English piece is needed. The Japanese pieces join without one.
QString LocaleTexts::dataFolderReadOnlyToast(const QString& dir) const {
    return pick(
               QStringLiteral(
                   "Not saved: the data folder %1 is read-only. Your changes stay here and are saved "
                   "as soon as the folder can be written again."),
               QStringLiteral("保存できません：データフォルダ %1 は読み取り専用です。変更はこのまま保持され、"
                              "書き込めるようになり次第保存されます。"))
        .arg(dir);
}
QString LocaleTexts::storageOverwriteTitle() const {
    return pick(QStringLiteral("Replace More Notes?"),
                QStringLiteral("ノート数の多いデータを置き換えますか？"));
}
// Asks before a larger database is replaced by a smaller one. The sentence says "more than", so it
// is true only when targetNotes is greater than movedNotes, and the caller has to check that. With
// 120 and 45 it reads "120 notes, more than the 45 being moved there". Chaining two arg calls does
// no harm here, because a number cannot contain a marker.
QString LocaleTexts::storageOverwriteText(qsizetype targetNotes, qsizetype movedNotes) const {
    return pick(QStringLiteral(
                    "The new storage location already holds a database of %1 notes, more than the %2 "
                    "being moved there. Switching replaces it with the current notes; its file is "
                    "kept in backups/replaced.\nDo you want to proceed?"),
                QStringLiteral("移動先には既に %1 件のノートを含むデータがあり、移動するノート（%2 件）より"
                               "多くなっています。切り替えると現在のノートで置き換えられます（元のファイルは "
                               "backups/replaced に保存されます）。\n続行しますか？"))
        .arg(targetNotes)
        .arg(movedNotes);
}
QString LocaleTexts::storageOverwriteProceed() const {
    return pick(QStringLiteral("Replace & Switch"), QStringLiteral("置き換えて切り替え"));
}
// For a switch that found a data file at the target and kept it; keptPath tells the user where
// that file is now.
QString LocaleTexts::storageSwitchedKeptToast(const QString& keptPath) const {
    return pick(QStringLiteral(
                    "Storage mode updated & data migrated! The data file found there was kept as %1."),
                QStringLiteral("保存先モードを変更しデータを移動しました！移動先にあったデータは %1 "
                               "に保存されています。"))
        .arg(keptPath);
}
// The text promises that nothing was changed, so it fits only an import that failed before
// touching the current notes.
QString LocaleTexts::importFailedToast(const QString& fileName) const {
    return pick(QStringLiteral("Import failed: %1 could not be read as Zeltrova data. Nothing was changed."),
                QStringLiteral("インポートに失敗しました。%1 は Zeltrova のデータとして読み込めません。"
                               "現在のデータは変更されていません。"))
        .arg(fileName);
}
// Has the same wording as historyTitle in both languages but is a separate entry, so editing one
// leaves the other as it was.
QString LocaleTexts::historyTooltip() const {
    return pick(QStringLiteral("Note History"), QStringLiteral("メモの履歴"));
}
QString LocaleTexts::historyTitle() const {
    return pick(QStringLiteral("Note History"), QStringLiteral("メモの履歴"));
}
// For the time until the versions have arrived. historyEmpty states as a fact that there are none,
// so it should appear only after loading has finished.
QString LocaleTexts::historyLoading() const {
    return pick(QStringLiteral("Loading versions..."), QStringLiteral("バージョンを読み込み中..."));
}
QString LocaleTexts::historyEmpty() const {
    return pick(QStringLiteral("No earlier versions of this note yet."),
                QStringLiteral("このメモの以前のバージョンはまだありません。"));
}
QString LocaleTexts::historySelectedVersion() const {
    return pick(QStringLiteral("Selected version"), QStringLiteral("選択したバージョン"));
}
QString LocaleTexts::historyCurrentText() const {
    return pick(QStringLiteral("Current text"), QStringLiteral("現在のテキスト"));
}
QString LocaleTexts::historyRestore() const {
    return pick(QStringLiteral("Restore this version"), QStringLiteral("このバージョンに戻す"));
}
QString LocaleTexts::historyCopy() const {
    return pick(QStringLiteral("Copy"), QStringLiteral("コピー"));
}
QString LocaleTexts::historyClose() const {
    return pick(QStringLiteral("Close"), QStringLiteral("閉じる"));
}
// Tells the user that Ctrl+Z takes the restored version back, so the restoring code has to leave
// its change on the editor's undo stack.
QString LocaleTexts::historyRestoredToast() const {
    return pick(QStringLiteral("Version restored. Undo with Ctrl+Z."),
                QStringLiteral("バージョンを戻しました。Ctrl+Z で取り消せます。"));
}
QString LocaleTexts::historyCopiedToast() const {
    return pick(QStringLiteral("Version copied to clipboard!"),
                QStringLiteral("バージョンをクリップボードにコピーしました"));
}
// This and the next four texts name where a version in the history comes from. They are labels
// only: code that has to tell the sources apart cannot rely on them, since they change with the
// language.
QString LocaleTexts::historySourceHistory() const {
    return pick(QStringLiteral("Kept in history"), QStringLiteral("履歴に保存"));
}
QString LocaleTexts::historySourceDeleted() const {
    return pick(QStringLiteral("Before permanent deletion"), QStringLiteral("完全削除の直前"));
}
QString LocaleTexts::historySourcePreviousSave() const {
    return pick(QStringLiteral("Previous save (.bak)"), QStringLiteral("前回の保存 (.bak)"));
}
QString LocaleTexts::historySourceDailyBackup() const {
    return pick(QStringLiteral("Daily backup"), QStringLiteral("日次バックアップ"));
}
QString LocaleTexts::historySourceConflictCopy() const {
    return pick(QStringLiteral("Kept conflict copy"), QStringLiteral("競合時に保存したコピー"));
}
QString LocaleTexts::deletedNotesButton() const {
    return pick(QStringLiteral("Deleted permanently"), QStringLiteral("完全に削除したメモ"));
}
// The period of 90 days is written into this title and into deletedNotesEmpty, in both languages.
// None of the four literals is computed, so a different period has to be entered in each.
QString LocaleTexts::deletedNotesTitle() const {
    return pick(QStringLiteral("Deleted Permanently (Last 90 Days)"),
                QStringLiteral("完全に削除したメモ (過去90日間)"));
}
QString LocaleTexts::deletedNotesEmpty() const {
    return pick(QStringLiteral("No notes were deleted permanently in the last 90 days."),
                QStringLiteral("過去90日間に完全に削除したメモはありません。"));
}
// The Japanese text is the same as in restoreNoteBtn, while the English one leaves out "Note"; a
// shared entry would change the English wording.
QString LocaleTexts::deletedNotesRestore() const {
    return pick(QStringLiteral("Restore"), QStringLiteral("復元"));
}
// Takes the time as finished text, so its format and language are up to the caller. The Japanese
// sentence begins with it, the English one ends with it.
QString LocaleTexts::deletedNotesDeletedAt(const QString& time) const {
    return pick(QStringLiteral("Deleted %1"), QStringLiteral("%1 に削除")).arg(time);
}
// Only English tells one from many, so the test on `count` sits inside the English argument and
// the Japanese text serves all counts. 4 gives "4 linked mentions", and 0 uses the plural form
// too.
QString LocaleTexts::linkedMentions(int count) const {
    return pick(count == 1 ? QStringLiteral("1 linked mention") : QStringLiteral("%1 linked mentions"),
                QStringLiteral("被リンク %1 件"))
        .arg(count);
}
// The title stands in curly quotes in English and corner brackets in Japanese. These need no
// escaping in the source, and straight quotes inside a title cannot be confused with them.
QString LocaleTexts::noteLinkMissing(const QString& title) const {
    return pick(QStringLiteral("No note is titled “%1”"),
                QStringLiteral("「%1」というタイトルのメモはありません"))
        .arg(title);
}
// Leaves the title out, unlike noteLinkMissing, so one text serves any link without a target.
QString LocaleTexts::noteLinkMissingTooltip() const {
    return pick(QStringLiteral("No note has this title yet"),
                QStringLiteral("このタイトルのメモはまだありません"));
}
// Chooses the English form the way linkedMentions does; 5 gives "Update 5 links?". The answer that
// goes with it is updateLinksAction.
QString LocaleTexts::updateLinksQuestion(int count) const {
    return pick(count == 1 ? QStringLiteral("Update 1 link?") : QStringLiteral("Update %1 links?"),
                QStringLiteral("%1 件のリンクを更新しますか？"))
        .arg(count);
}
QString LocaleTexts::updateLinksAction() const {
    return pick(QStringLiteral("Update"), QStringLiteral("更新"));
}
// Reports the number of links, not of notes: three links changed within one note read "Updated 3
// links".
QString LocaleTexts::linksUpdatedToast(int count) const {
    return pick(count == 1 ? QStringLiteral("Updated 1 link") : QStringLiteral("Updated %1 links"),
                QStringLiteral("%1 件のリンクを更新しました"))
        .arg(count);
}
QString LocaleTexts::undoAction() const {
    return pick(QStringLiteral("Undo"), QStringLiteral("元に戻す"));
}
