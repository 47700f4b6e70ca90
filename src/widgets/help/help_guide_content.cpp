/*
 * Holds the help guide's text in English and Japanese as a fixed table of tabs, each with a list
 * of entries made of an icon, two titles and two descriptions. The table is built at the first
 * request and then shared by all callers through a const reference. Both languages are stored side
 * by side, so a reader of the table picks one when showing it, while the guide's title and close
 * label are picked here by a flag.
 */
#include "widgets/help/help_guide_content.h"

namespace {

// Entries are filled by position: icon, English title, Japanese title, English text, Japanese
// text. The four strings have the same type, so swapping two of them still compiles and shows up
// only as the wrong language on screen. Tabs and entries keep the order in which they are written
// here.
QList<HelpGuideTab> makeTabs() {
    // Decodes the literals as UTF-8, so this source has to be saved and compiled as UTF-8;
    // otherwise the emoji and the Japanese text come out garbled.
    const auto s = [](const char* utf8) { return QString::fromUtf8(utf8); };
    QList<HelpGuideTab> tabs;

    tabs.append(HelpGuideTab{
        s("🚀 Basics"),
        s("🚀 基本操作"),
        {
            {MaterialIcon::addCircleOutline, s("Create Notes (New Note)"), s("メモの作成 (新規作成)"),
             s("Click \"+ Note\" or press Ctrl + N to instantly create a new note."),
             s("画面中央上の「+ Note」ボタン、または ショートカット Ctrl + N で新しいメモを即座に作成できます。")},
            {MaterialIcon::checkBox, s("Interactive Task Checkboxes"), s("インタラクティブなタスクチェック"),
             s("Click checkboxes in preview mode to toggle `- [ ]` and `- [x]` with instant auto-save."),
             s("プレビュー画面の - [ ] タスク のチェックボックスをクリックすると、即座に - [x] "
               "へ切り替わり自動保存されます。")},
            {MaterialIcon::folderOpen, s("Folder Management & Drag Reordering"), s("フォルダ管理 & ドラッグ並び替え"),
             s("Create folders with `+` under FOLDERS. Drag the `::` handles to reorder folders freely."),
             s("左サイドバーの FOLDERS から + で作成。各フォルダの左端 :: "
               "をドラッグして順序を自由に並び替えられます。")},
            {MaterialIcon::contentCopy, s("Duplicate Note"), s("メモの複製 (Duplicate)"),
             s("Click the duplicate icon on hover or toolbar to clone any note with 1 click."),
             s("メモカードのホバー時アイコン 📋 またはエディタツールバーから1クリックで複製メモを作成できます。")},
        },
    });

    // Long texts are split into adjacent literals, which the compiler joins with nothing in
    // between. An English text therefore needs its space inside one of the pieces, as in "content,
    // " followed by "and tags.", while the Japanese ones are split without a space.
    tabs.append(HelpGuideTab{
        s("🔍 Search & Organize"),
        s("🔍 検索＆整理"),
        {
            {MaterialIcon::search, s("Command Palette (Search & Quick Launch)"), s("コマンドパレット (一括ナレッジ検索)"),
             s("Press Ctrl + K to bring up the Spotlight command palette to quickly search all titles, content, "
               "and tags."),
             s("Ctrl + K を押すと画面中央にSpotlight検索が起動。タイトル・本文・タグを高速検索できます。")},
            {MaterialIcon::tag, s("1-Click Tag Filtering"), s("タグによる 1 クリック絞り込み"),
             s("Click any `#tag` badge in notes to instantly filter the list by that tag."),
             s("メモカード内の #tag バッジをクリックすると、そのタグが含まれるメモだけが即座に抽出されます。")},
            {MaterialIcon::highlight, s("Keyword Search Highlighting"), s("検索キーワードの黄文字ハイライト"),
             s("Matching search terms are highlighted in bright yellow within titles and text previews."),
             s("検索窓で文字を入力すると、メモカードのタイトルや本文スニペット内のマッチ箇所が黄色く強調表示されま"
               "す。")},
            {MaterialIcon::sort, s("Note List Sorting"), s("メモ一覧のソート順変更"),
             s("Use the sort dropdown to arrange notes by Updated Date, Created Date, or Title."),
             s("メモ一覧ヘッダーの 🔀 ボタンから、「更新順」「タイトル順」「作成順」を自由に切り替えられます。")},
        },
    });

    // Shortcuts, counts and colour names are plain words here and are not read from the code that
    // defines them. Adding a seventh accent colour, for instance, means editing the 6 and the list
    // in the English text, and the list in the Japanese one.
    tabs.append(HelpGuideTab{
        s("🎨 Customization"),
        s("🎨 カスタマイズ"),
        {
            {MaterialIcon::visibilityOff, s("Zen Focus Mode (Ctrl+B)"), s("ゼンモード / 集中モード (Focus Mode)"),
             s("Press Ctrl + B (or the title bar eye icon) to collapse sidebars for 100% distraction-free "
               "writing."),
             s("Ctrl + B キー（または上部タイトルの 👁️ "
               "Icon）を押すとサイドバーが折りたたまれ、執筆だけに100%集中できます。")},
            {MaterialIcon::swapHoriz, s("Resizable 3-Column Panels"), s("3 カラムの幅調整ドラッグバー"),
             s("Drag column dividers to dynamically adjust folder sidebar and note list panel widths."),
             s("カラム間の境界線をマウスドラッグすることで、フォルダ領域・メモ一覧領域の幅を好みに合わせて調整でき"
               "ます。")},
            {MaterialIcon::palette, s("Accent Color Themes"), s("アクセントカラーテーマ切替"),
             s("Choose from 6 vibrant accent color themes (Indigo, Emerald, Cyan, Orange, Purple, Rose) in the "
               "title bar."),
             s("上部タイトルバーのパレットアイコン 🎨 "
               "から、インディゴ・エメラルド・シアン・オレンジ・パープル・ピンクに変更できます。")},
            {MaterialIcon::editNote, s("Custom Folder Icons & Colors"), s("フォルダのアイコン＆カラー変更"),
             s("Click the edit icon on folders to customize icons and colors across 8 preset palettes."),
             s("フォルダの編集ボタン ✏️ を押すと、全8種類のアイコンとカラーパレットから個別にカスタム設定できま"
               "す。")},
        },
    });

    // Named because the last entry of the next tab uses each string twice; QString shares its
    // data, so the repeated use copies no text.
    const QString backupTitle = s("全データベースのバックアップ & 復元");
    const QString backupText =
        s("左サイドバーの Export / Import ボタンから、全メモ・全フォルダをいつでも JSON "
          "ファイルとして保存・復元可能です。");
    // A doubled backslash in a literal stands for one, so the reader sees C:\file.pdf.
    tabs.append(HelpGuideTab{
        s("🔗 Links & Export"),
        s("🔗 リンク・書き出し"),
        {
            {MaterialIcon::link, s("Web, File & Folder Link Embedding"),
             s("Web・ローカルファイル・PCフォルダのリンク埋め込み"),
             s("Click `🔗` in the editor to embed links to websites, local files, or PC folders."),
             s("エディタ上の 🔗 ボタンから Web URL、ローカルファイル (C:\\file.pdf)、PCフォルダ (C:\\MyFolder) "
               "のリンクを埋め込めます。")},
            {MaterialIcon::image, s("Screenshots & Image Processing"), s("スクリーンショット & 画像処理"),
             s("Insert images via `📷`. Click image previews to inspect, zoom, or open in external editors."),
             s("📷 ボタンで画像を挿入。プレビュー画面で画像をクリックするとズーム拡大や外部エディタで起動できます。")},
            {MaterialIcon::fileUpload, s("Single Note Multi-Format Export"), s("単体メモのマルチフォーマット書き出し"),
             s("Export any note to `.md` (Markdown), `.txt` (Plain Text), or `.html` (Standalone Webpage)."),
             s("エディタ右上の 📤 ボタンから、メモを .md (Markdown)、.txt (テキスト)、.html (Web形式) "
               "で書き出せます。")},
            // One title and one text, shown in both languages.
            {MaterialIcon::archive, backupTitle, backupTitle, backupText, backupText},
        },
    });
    return tabs;
}

} // namespace

const QList<HelpGuideTab>& helpGuideTabs() {
    // A function-local static is initialised once, on the first call, even if several threads
    // arrive together. The returned reference stays valid until the program's static objects are
    // destroyed, so callers need no copy of the list.
    static const QList<HelpGuideTab> tabs = makeTabs();
    return tabs;
}

// The language is chosen at each call and nothing is remembered, so a caller has to ask again
// after a language switch. The same holds for the close label below.
QString helpGuideTitle(bool japanese) {
    return japanese ? QString::fromUtf8("Zeltrova 使い方ガイド & クイックマニュアル")
                    : QStringLiteral("Zeltrova User Guide & Quick Manual");
}

QString helpGuideCloseLabel(bool japanese) {
    return japanese ? QString::fromUtf8("閉じる") : QStringLiteral("Close");
}
