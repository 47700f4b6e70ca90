/*
 * Drives a real settings dialog over a sandbox's stores and checks each choice three ways: in the
 * widgets, in the store behind them and in the JSON file written to disk. A test opens the dialog
 * on a shown window, finds widgets by object name, clicks them, then waits for the store's write
 * before reading the file. Storage switches go through a confirmation dialog that an open hook
 * collects, and their outcome, like that of export and import, is read from the window's toast.
 * Stores, window and hook are made anew for each test, so a test starts from default settings and
 * depends on no other.
 */
#include "accessible_test_support.h"
#include "ui_sandbox.h"

#include "providers/settings_provider.h"
#include "theme/app_fonts.h"
#include "widgets/settings/settings_accent_chip.h"
#include "widgets/settings/settings_choice_tile.h"
#include "widgets/settings/settings_dialog.h"
#include "widgets/settings/settings_option_card.h"
#include "widgets/settings/storage_switch_confirm_dialog.h"
#include "widgets/shared/toast_host.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

class SettingsDialogTest final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each data row as well as around each plain test, so
    // rows of one test share no state either.
    void init();
    void cleanup();

    void opensOnFirstTab_tabsSwitchContent();
    void appearanceCards_changeStoreAndFile_data();
    void appearanceCards_changeStoreAndFile();
    void themeTiles_toggleOnlyTheOtherMode();
    void accentChips_setAccentAndShowCurrentExactly();
    void languageTiles_setLanguageAndRelabelDialog();
    void storageSwitch_confirmedMovesDataAndTells_data();
    void storageSwitch_confirmedMovesDataAndTells();
    void storageSwitch_failureIsReported();
    void storageSwitch_notAskedForModeInForceOrWhileBusy();
    void storageSwitch_cancelOrClickOutsideChangeNothing();
    void exportAndImport_toastOnSuccessAndFailedImport();
    void results_afterCloseShowNoToast();
    void directoryBox_resolvesPathAndOpensFolder();
    void accessible_tabsAndChoicesActByName();
    void tabs_scrollOnlyWhenContentIsTaller_data();
    void tabs_scrollOnlyWhenContentIsTaller();

private:
    SettingsDialog* openDialog();
    // Searches the dialog's whole subtree and gives null when no child has both this name and type
    // T. It needs openDialog() to have run, since it goes through m_dialog.
    template <typename T> T* find(const char* name) const { return m_dialog->findChild<T*>(name); }
    void click(const char* name) { QTest::mouseClick(find<QWidget>(name), Qt::LeftButton); }
    // The text is read from the window's toast host, not from the dialog, so it can still be asked
    // for after the dialog has closed.
    QString toastText() const { return ToastHost::of(m_window)->currentText(); }
    // Store writes finish in the background, so a test waits here before it reads a file. The wait
    // keeps the event loop running and gives false after ten seconds, which the caller must check.
    bool settle(const QFuture<bool>& write) {
        return QTest::qWaitFor([&] { return write.isFinished(); }, 10000);
    }

    UiSandbox* m_sandbox = nullptr;
    QWidget* m_window = nullptr;
    // Becomes null by itself when the dialog is destroyed. Checks made after closing therefore
    // accept either a null pointer or a dialog that is no longer open.
    QPointer<SettingsDialog> m_dialog;
    // Confirmations in the order they opened. The list's size counts how often the user was asked,
    // and entries stay, as null pointers, after their dialogs are destroyed.
    QList<QPointer<StorageSwitchConfirmDialog>> m_confirms;
};

void SettingsDialogTest::init() {
    useAppStyle(true);
    m_sandbox = new UiSandbox;
    QVERIFY(m_sandbox->loadStores());
    SettingsProvider& settings = m_sandbox->scope->settings();
    // The settings are loaded before any dialog opens, so tests may compare selections at once.
    // directoryBox_resolvesPathAndOpensFolder replaces the scope to get back to the unloaded
    // state.
    QVERIFY(QTest::qWaitFor([&] { return settings.isLoaded(); }, 10000));
    m_window = new QWidget;
    m_window->resize(1100, 760);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_confirms.clear();
    // The confirmation is created inside the settings dialog, out of a test's reach, so the hook
    // picks it up as it opens. The settings dialog passes through the same hook when it is a modal
    // dialog itself, and the cast keeps it out of the list.
    ModalDialog::setOpenHook([this](ModalDialog* dialog) {
        if (auto* confirm = qobject_cast<StorageSwitchConfirmDialog*>(dialog))
            m_confirms.append(confirm);
    });
}

void SettingsDialogTest::cleanup() {
    // The hook captures this fixture and is set globally, so it is taken away before anything is
    // torn down.
    ModalDialog::setOpenHook(nullptr);
    // The window goes before the sandbox: the dialog opened on it holds plain pointers to the
    // stores that the sandbox's scope provides.
    delete m_window;
    delete m_sandbox;
}

// Makes a new dialog on each call and points m_dialog at it, so find() and click() act on the
// latest one. The stores are taken from the scope at the time of the call, which lets a test
// replace the scope first.
SettingsDialog* SettingsDialogTest::openDialog() {
    AppScope& scope = *m_sandbox->scope;
    m_dialog = new SettingsDialog(&scope.settings(), &scope.theme(), &scope.locale(), &scope.notes(), m_window);
    m_dialog->open();
    return m_dialog;
}

void SettingsDialogTest::opensOnFirstTab_tabsSwitchContent() {
    openDialog();
    QCOMPARE(m_dialog->panel()->size(), QSize(660, 520));
    QCOMPARE(m_dialog->selectedTab(), 0);
    QCOMPARE(find<QAbstractButton>("settingsTab0")->text(), QStringLiteral("Appearance & Layout"));
    QCOMPARE(find<QAbstractButton>("settingsTab3")->text(), QStringLiteral("Data & Backup"));
    // A label too long for the rail takes a second line once the dialog is laid out; none loses its end.
    for (int tab = 0; tab < 4; ++tab) {
        auto* button = find<QAbstractButton>(qPrintable(QStringLiteral("settingsTab%1").arg(tab)));
        const auto fits = [button] {
            // The width left for the label is the button's width less 45 pixels. The height of
            // 1000 is only a generous limit, so that wrapping is bounded by the width alone.
            const QRect room(0, 0, button->width() - 10 - 16 - 9 - 10, 1000);
            const QRect needed = QFontMetrics(AppFonts::inter(12, 600))
                                     .boundingRect(room, Qt::AlignLeft | Qt::TextWordWrap, button->text());
            // Word wrap breaks between words only, so a single word wider than the room shows up
            // as a needed width above the room's. Too many lines show up as a needed height above
            // the button's, less 16.
            return needed.width() <= room.width() && needed.height() <= button->height() - 16;
        };
        QTRY_VERIFY2(fits(), qPrintable(button->text()));
    }
    auto* pages = find<QStackedWidget>("settingsPages");
    // Starts away from tab 0, which is already selected, so each click has to change the page.
    for (int tab : {3, 1, 2}) {
        click(qPrintable(QStringLiteral("settingsTab%1").arg(tab)));
        QCOMPARE(m_dialog->selectedTab(), tab);
        // The stacked widget's page is a scroll area around the tab's content, so the tab page is
        // looked for below the current widget and not compared with it.
        QVERIFY(pages->currentWidget()->isAncestorOf(m_dialog->tabPage(tab)));
        QVERIFY(m_dialog->tabPage(tab)->isVisible());
    }
    click("settingsCloseButton");
    QVERIFY(!m_dialog || !m_dialog->isOpen());
    // The last tab selected was 2; a dialog opened afterwards begins at 0 again, so the selection
    // is not carried over.
    openDialog();
    QCOMPARE(m_dialog->selectedTab(), 0);
}

// Each row names the card to choose, the card selected by default in the same group, and the exact
// JSON text expected in the file. That text has no space after the colon, so it matches compact
// output only.
void SettingsDialogTest::appearanceCards_changeStoreAndFile_data() {
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("otherCard");
    QTest::addColumn<QString>("fileText");
    QTest::newRow("compact cards") << "styleCompactCard" << "styleDetailedCard"
                                   << "\"noteCardStyle\":\"compactTitleOnly\"";
    QTest::newRow("preview mode") << "viewPreviewCard" << "viewEditCard" << "\"defaultViewMode\":\"preview\"";
}

void SettingsDialogTest::appearanceCards_changeStoreAndFile() {
    QFETCH(QString, card);
    QFETCH(QString, otherCard);
    QFETCH(QString, fileText);
    SettingsProvider& settings = m_sandbox->scope->settings();
    openDialog();
    auto* chosen = find<SettingsOptionCard>(qPrintable(card));
    auto* other = find<SettingsOptionCard>(qPrintable(otherCard));
    // The default selection is a precondition: if the chosen card were already selected, the click
    // would prove nothing.
    QVERIFY(!chosen->isSelected() && other->isSelected());
    QTest::mouseClick(chosen, Qt::LeftButton);
    QVERIFY(chosen->isSelected() && !other->isSelected());
    // Without this wait the file could still hold the earlier value, or be read halfway through
    // the change.
    QVERIFY(settle(settings.lastWrite()));
    const QByteArray file = Sandbox::readBytes(m_sandbox->workDir() + "/zeltrova_settings.json");
    QVERIFY2(file.contains(fileText.toUtf8()), file.constData());

    // Back again, and the store's own change shows in the open dialog too.
    QTest::mouseClick(other, Qt::LeftButton);
    // Choosing the default again must take the first value out of the file too, which the last
    // check of this test looks for.
    QVERIFY(other->isSelected() && !chosen->isSelected());
    QVERIFY(settle(settings.lastWrite()));
    QVERIFY(!Sandbox::readBytes(m_sandbox->workDir() + "/zeltrova_settings.json").contains(fileText.toUtf8()));
}

void SettingsDialogTest::themeTiles_toggleOnlyTheOtherMode() {
    ThemeProvider& theme = m_sandbox->scope->theme();
    openDialog();
    m_dialog->selectTab(1);
    QSignalSpy changed(&theme, &ThemeProvider::changed);
    auto* dark = find<SettingsChoiceTile>("themeDarkTile");
    auto* light = find<SettingsChoiceTile>("themeLightTile");
    QVERIFY(dark->isSelected() && !light->isSelected());
    // Dark is in force, so clicking its tile must not even send a change signal. A tile that
    // simply flipped the mode would turn the theme light here.
    QTest::mouseClick(dark, Qt::LeftButton);
    QCOMPARE(changed.size(), 0);
    QVERIFY(theme.isDark());
    QTest::mouseClick(light, Qt::LeftButton);
    QVERIFY(!theme.isDark());
    QVERIFY(light->isSelected() && !dark->isSelected());
    QVERIFY(settle(theme.lastWrite()));
    QVERIFY(Sandbox::readBytes(m_sandbox->workDir() + "/zeltrova_theme.json").contains("light"));
    // The same check from the other side: a second click on the light tile must leave the theme
    // light.
    QTest::mouseClick(light, Qt::LeftButton);
    QVERIFY(!theme.isDark());
}

void SettingsDialogTest::accentChips_setAccentAndShowCurrentExactly() {
    ThemeProvider& theme = m_sandbox->scope->theme();
    openDialog();
    m_dialog->selectTab(1);
    // The chips share one object name, so they are fetched as a list and told apart by position
    // and text.
    const auto chips = m_dialog->findChildren<SettingsAccentChip*>("accentChip");
    QCOMPARE(chips.size(), 12);
    // Gathers the names of all chips marked current, so a comparison with one name fails both when
    // none is marked and when two are.
    const auto current = [&] {
        QStringList names;
        for (auto* chip : chips) {
            if (chip->isCurrent())
                names << chip->text();
        }
        return names;
    };
    QCOMPARE(current(), QStringList{"Tamsel Indigo"});
    QTest::mouseClick(chips[1], Qt::LeftButton);
    QCOMPARE(theme.accentColor(), QRgb(0xFF10B981));
    QCOMPARE(current(), QStringList{"Emerald Green"});
    // One unit off every list colour: no chip is current.
    theme.setAccentColor(0xFF10B982);
    // 0xFF10B982 differs from the green chip's 0xFF10B981 only in the last blue step, so the match
    // has to be exact; a nearest-colour match would still mark that chip.
    QCOMPARE(current(), QStringList{});
}

void SettingsDialogTest::languageTiles_setLanguageAndRelabelDialog() {
    LocaleProvider& locale = m_sandbox->scope->locale();
    openDialog();
    m_dialog->selectTab(2);
    QSignalSpy changed(&locale, &LocaleProvider::changed);
    QTest::mouseClick(find<SettingsChoiceTile>("languageJapaneseTile"), Qt::LeftButton);
    QVERIFY(locale.isJapanese());
    QCOMPARE(find<QLabel>("settingsTitle")->text(), QStringLiteral("設定"));
    QCOMPARE(find<QAbstractButton>("settingsTab0")->text(), QStringLiteral("表示・レイアウト"));
    QCOMPARE(find<SettingsOptionCard>("styleDetailedCard")->title(), QStringLiteral("詳細カード (標準)"));
    QVERIFY(find<SettingsChoiceTile>("languageJapaneseTile")->isSelected());
    // The English tile keeps its own-language name while the rest of the dialog turns Japanese, so
    // a user can find the way back.
    QCOMPARE(find<SettingsChoiceTile>("languageEnglishTile")->text(), QStringLiteral("English"));
    // Relabelling happens in the open dialog and must not throw the user back to the first tab.
    QCOMPARE(m_dialog->selectedTab(), 2);
    QVERIFY(settle(locale.lastWrite()));
    QVERIFY(Sandbox::readBytes(m_sandbox->workDir() + "/zeltrova_lang.json").contains("\"ja\""));

    // The language already current is set again: the store notifies and writes once more.
    QSignalSpy written(&locale, &LocaleProvider::written);
    QTest::mouseClick(find<SettingsChoiceTile>("languageJapaneseTile"), Qt::LeftButton);
    // One signal from the first click and one from this one. The count is compared without
    // waiting, so the store has to notify within the click itself.
    QCOMPARE(changed.size(), 2);
    // The spy was made after the first write had settled, so it counts the repeated click's write
    // alone. That write ends later, hence the wait.
    QTRY_COMPARE(written.size(), 1);
}

void SettingsDialogTest::storageSwitch_confirmedMovesDataAndTells_data() {
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QString>("toast");
    QTest::newRow("English") << false << "Storage mode updated & data migrated!";
    QTest::newRow("Japanese") << true << "保存先モードを変更しデータを移動しました！";
}

void SettingsDialogTest::storageSwitch_confirmedMovesDataAndTells() {
    QFETCH(bool, japanese);
    QFETCH(QString, toast);
    SettingsProvider& settings = m_sandbox->scope->settings();
    // The language is set before the dialog is made, so the confirmation and the toast are both
    // checked in a dialog that started in it.
    m_sandbox->scope->locale().setLanguage(japanese ? AppLanguage::ja : AppLanguage::en);
    openDialog();
    m_dialog->selectTab(3);
    QTest::mouseClick(find<SettingsOptionCard>("storageAppDataCard"), Qt::LeftButton);
    // The card's click only asks; the hook has recorded the confirmation by the time the click
    // returns.
    QCOMPARE(m_confirms.size(), 1);
    // The text as the button shows it and names it (a button takes a lone "&" for a shortcut mark).
    QAccessibleInterface* proceed = QAccessible::queryAccessibleInterface(m_confirms[0]->proceedButton());
    QCOMPARE(proceed->text(QAccessible::Name),
             japanese ? QStringLiteral("移動して切り替え") : QStringLiteral("Migrate & Switch"));
    QTest::mouseClick(m_confirms[0]->proceedButton(), Qt::LeftButton);
    // The toast is the sign that the switch has ended, so it is waited for first and the checks
    // below can compare at once.
    QTRY_COMPARE(toastText(), toast);
    QCOMPARE(settings.storageMode(), StorageMode::appData);
    QCOMPARE(settings.workingDirPath(), m_sandbox->paths.support);
    QVERIFY(find<SettingsOptionCard>("storageAppDataCard")->isSelected());
    QVERIFY(!find<SettingsOptionCard>("storagePortableCard")->isSelected());
    // The path label must follow the store to the new directory while the dialog stays open.
    QCOMPARE(find<QLabel>("workingDirPath")->text(), m_sandbox->paths.support);
    QVERIFY(QFile::exists(m_sandbox->paths.support + "/zeltrova_data.json"));
    QVERIFY(Sandbox::readBytes(m_sandbox->paths.support + "/zeltrova_settings.json").contains("appData"));
}

void SettingsDialogTest::storageSwitch_failureIsReported() {
    SettingsProvider& settings = m_sandbox->scope->settings();
    // A file where the application-support directory belongs: the copy has nowhere to go.
    QDir(m_sandbox->paths.support).removeRecursively();
    // The directory is removed first because a file cannot take the name of an existing directory.
    QVERIFY(Sandbox::writeBytes(m_sandbox->paths.support, "not a directory"));
    openDialog();
    m_dialog->selectTab(3);
    QTest::mouseClick(find<SettingsOptionCard>("storageAppDataCard"), Qt::LeftButton);
    QCOMPARE(m_confirms.size(), 1);
    QTest::mouseClick(m_confirms[0]->proceedButton(), Qt::LeftButton);
    QTRY_COMPARE(toastText(), QStringLiteral("Failed to switch storage location"));
    // A failed switch leaves the old mode in force, in the store and on the card, rather than a
    // mode whose data was never moved.
    QCOMPARE(settings.storageMode(), StorageMode::portable);
    QVERIFY(find<SettingsOptionCard>("storagePortableCard")->isSelected());
    // The busy state must end on failure as well: while it lasts, a click on a storage card asks
    // nothing, so the user could not try again.
    QVERIFY(!settings.isSwitchingStorage());
}

void SettingsDialogTest::storageSwitch_notAskedForModeInForceOrWhileBusy() {
    openDialog();
    m_dialog->selectTab(3);
    QTest::mouseClick(find<SettingsOptionCard>("storagePortableCard"), Qt::LeftButton);
    // Portable is the mode in force, so its card opens no confirmation.
    QCOMPARE(m_confirms.size(), 0);
    QTest::mouseClick(find<SettingsOptionCard>("storageAppDataCard"), Qt::LeftButton);
    QCOMPARE(m_confirms.size(), 1);
    QTest::mouseClick(m_confirms[0]->proceedButton(), Qt::LeftButton);
    // Nothing has waited since the click, so the switch has to count as running from the moment it
    // is confirmed. This also proves that the next click falls in the busy time.
    QVERIFY(m_sandbox->scope->settings().isSwitchingStorage());
    QTest::mouseClick(find<SettingsOptionCard>("storageAppDataCard"), Qt::LeftButton);
    QCOMPARE(m_confirms.size(), 1);
    // Lets the move finish before cleanup() deletes the stores it works on.
    QTRY_VERIFY(!m_sandbox->scope->settings().isSwitchingStorage());
}

void SettingsDialogTest::storageSwitch_cancelOrClickOutsideChangeNothing() {
    SettingsProvider& settings = m_sandbox->scope->settings();
    QSignalSpy changed(&settings, &SettingsProvider::changed);
    openDialog();
    m_dialog->selectTab(3);
    QTest::mouseClick(find<SettingsOptionCard>("storageAppDataCard"), Qt::LeftButton);
    QCOMPARE(m_confirms[0]->cancelButton()->text(), QStringLiteral("Cancel"));
    QTest::mouseClick(m_confirms[0]->cancelButton(), Qt::LeftButton);
    QTest::mouseClick(find<SettingsOptionCard>("storageAppDataCard"), Qt::LeftButton);
    QCOMPARE(m_confirms.size(), 2);
    // The click goes to the confirmation itself at a point near its top left corner, which lies
    // outside its panel.
    QTest::mouseClick(m_confirms[1], Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(!m_confirms[1] || !m_confirms[1]->isOpen());
    // The click outside closed the confirmation only.
    QVERIFY(m_dialog && m_dialog->isOpen());
    QCoreApplication::processEvents();
    QTRY_VERIFY(settings.lastWrite().isFinished());
    // Events have been run and the last write has finished by now, so a change started by either
    // way out would have been counted.
    QCOMPARE(changed.size(), 0);
    QCOMPARE(settings.storageMode(), StorageMode::portable);
    QVERIFY(!QFile::exists(m_sandbox->paths.support + "/zeltrova_data.json"));
    QVERIFY(toastText().isEmpty());
}

void SettingsDialogTest::exportAndImport_toastOnSuccessAndFailedImport() {
    NoteProvider& notes = m_sandbox->scope->notes();
    FakeFileDialogs& dialogs = m_sandbox->dialogs;
    openDialog();
    m_dialog->selectTab(3);

    // An empty answer plays a user who cancels the file dialog. The counters then show that both
    // dialogs were asked for, although nothing followed.
    dialogs.answer = std::nullopt;
    click("exportButton");
    click("importButton");
    QCOMPARE(dialogs.saveAsked, 1);
    QCOMPARE(dialogs.openAsked, 1);
    // Whatever the store still ran for the two clicks has finished and been told.
    QVERIFY(notes.flush());
    QCoreApplication::processEvents();
    QVERIFY(toastText().isEmpty());

    const QString exported = m_sandbox->tmp.filePath("backup.json");
    dialogs.answer = exported;
    click("exportButton");
    QTRY_COMPARE(toastText(), "Exported backup successfully to " + exported);
    // The backup is parsed again rather than only looked for, so a truncated or malformed file
    // fails here.
    const auto written = AppData::fromJson(Sandbox::readBytes(exported));
    QVERIFY(written);
    QCOMPARE(written->notes.size(), notes.allNotes().size());
    // The toast is cleared between steps, so the next wait cannot be met by a message left over
    // from an earlier one.
    ToastHost::of(m_window)->hideCurrentToast();

    AppData replacement;
    replacement.notes = {noteRecord("imported", "f9", "From the backup")};
    const QString imported = m_sandbox->tmp.filePath("restore.json");
    QVERIFY(Sandbox::writeBytes(imported, replacement.toJson()));
    dialogs.answer = imported;
    click("importButton");
    QTRY_COMPARE(toastText(), QStringLiteral("Data imported successfully!"));
    // Importing replaces the notes instead of adding to them: only the backup's single note is
    // left.
    QCOMPARE(notes.allNotes().size(), 1);
    QCOMPARE(notes.allNotes().first().title, QStringLiteral("From the backup"));
    ToastHost::of(m_window)->hideCurrentToast();

    // A file that is not a database replaces nothing, and says so in the language shown.
    QVERIFY(Sandbox::writeBytes(imported, "[1, 2]"));
    // The file's text is valid JSON but an array, so parsing alone does not make it acceptable.
    // The single note from the earlier import must remain.
    click("importButton");
    QTRY_COMPARE(toastText(),
                 QStringLiteral("Import failed: restore.json could not be read as Zeltrova data. "
                                "Nothing was changed."));
    QCOMPARE(notes.allNotes().size(), 1);
    ToastHost::of(m_window)->hideCurrentToast();
    m_sandbox->scope->locale().setLanguage(AppLanguage::ja);
    dialogs.answer = m_sandbox->tmp.filePath("missing.json");
    // A file that does not exist is reported like an unreadable one. The language was changed with
    // the dialog open, so the message has to be worded when the result arrives.
    click("importButton");
    QTRY_COMPARE(toastText(),
                 QStringLiteral("インポートに失敗しました。missing.json は Zeltrova のデータとして"
                                "読み込めません。現在のデータは変更されていません。"));
    QCOMPARE(notes.allNotes().size(), 1);
}

void SettingsDialogTest::results_afterCloseShowNoToast() {
    m_sandbox->dialogs.answer = m_sandbox->tmp.filePath("late.json");
    openDialog();
    m_dialog->selectTab(3);
    click("exportButton");
    // The dialog is closed straight after the click, before the event loop has run, so the
    // export's result arrives when no dialog is there to tell of it.
    m_dialog->dismiss();
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(m_sandbox->tmp.filePath("late.json")); }, 10000));
    // The export's result has been taken in and handed on.
    QVERIFY(m_sandbox->scope->notes().flush());
    // Delivers whatever is still queued; without it the empty toast could merely mean that the
    // result had not arrived yet.
    QCoreApplication::processEvents();
    QVERIFY(toastText().isEmpty());
}

void SettingsDialogTest::directoryBox_resolvesPathAndOpensFolder() {
    // A fresh start: the dialog is open before the settings store has resolved the working directory.
    m_sandbox->restart();
    // The new scope is not loaded or waited for, unlike in init(), so its working directory is
    // still unknown when the dialog opens.
    m_sandbox->scope = std::make_unique<AppScope>(m_sandbox->state.get(), &m_sandbox->paths, &m_sandbox->dialogs,
                                                  &m_sandbox->opener);
    openDialog();
    m_dialog->selectTab(3);
    auto* path = find<QLabel>("workingDirPath");
    // Compared without waiting, because the placeholder lasts only until the event loop lets the
    // store finish.
    QCOMPARE(path->text(), QStringLiteral("Resolving path..."));
    QTRY_COMPARE(path->text(), m_sandbox->workDir());
    QVERIFY(path->textInteractionFlags() & Qt::TextSelectableByMouse);

    click("openFolderLink");
    QTRY_COMPARE(m_sandbox->opener.opened, QStringList{m_sandbox->workDir()});
}

// The first two rows use the height init() gives the window; they differ in language because label
// lengths change how the text wraps, and so the content's height.
void SettingsDialogTest::tabs_scrollOnlyWhenContentIsTaller_data() {
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<int>("windowHeight");
    QTest::newRow("English") << false << 760;
    QTest::newRow("Japanese") << true << 760;
    // The panel keeps its size while the window has room around it, and shrinks with a short window.
    QTest::newRow("short window") << false << 420;
}

void SettingsDialogTest::tabs_scrollOnlyWhenContentIsTaller() {
    QFETCH(bool, japanese);
    QFETCH(int, windowHeight);
    m_sandbox->scope->locale().setLanguage(japanese ? AppLanguage::ja : AppLanguage::en);
    m_window->resize(1100, windowHeight);
    openDialog();
    auto* pages = find<QStackedWidget>("settingsPages");
    bool someScroll = false;
    for (int tab = 0; tab < 4; ++tab) {
        click(qPrintable(QStringLiteral("settingsTab%1").arg(tab)));
        QCoreApplication::processEvents(); // the page's layout
        auto* scroll = qobject_cast<QScrollArea*>(pages->currentWidget());
        QVERIFY(scroll);
        // The tab's content laid out at the view's width, with the padding around it.
        QWidget* page = m_dialog->tabPage(tab);
        // The 40 pixels of padding come off the width before the height is asked for, since
        // narrower text wraps into more lines, and are added to the height afterwards.
        const int width = scroll->viewport()->width() - 40;
        // A page with wrapping text has a height that depends on its width, so its plain size hint
        // would be wrong here; it serves only pages without such a dependence.
        const int content =
            (page->hasHeightForWidth() ? page->heightForWidth(width) : page->sizeHint().height()) + 40;
        const int view = scroll->viewport()->height();
        const QString what = QStringLiteral("tab %1: content %2, view %3, scroll range %4")
                                 .arg(tab)
                                 .arg(content)
                                 .arg(view)
                                 .arg(scroll->verticalScrollBar()->maximum());
        // The range must be exactly the part that does not fit. Content of 500 in a view of 420
        // gives a maximum of 80 and a visible bar; content of 400 gives 0 and no bar.
        QVERIFY2(scroll->verticalScrollBar()->maximum() == qMax(0, content - view), qPrintable(what));
        QVERIFY2(scroll->verticalScrollBar()->isVisible() == (content > view), qPrintable(what));
        someScroll = someScroll || content > view;
    }
    // In the short window at least one tab is taller than its view, and that one scrolls.
    if (windowHeight < 500)
        QVERIFY(someScroll);
    m_sandbox->scope->locale().setLanguage(AppLanguage::en);
}

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(SettingsDialogTest)
#include "tst_settings_dialog.moc"

void SettingsDialogTest::accessible_tabsAndChoicesActByName() {
    // A tab checked through its accessible toggle shows its page, as a click does; a choice pressed by
    // name takes effect. In both languages.
    LocaleProvider& locale = m_sandbox->scope->locale();
    openDialog();
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(m_dialog);
    auto* pages = find<QStackedWidget>("settingsPages");
    for (AppLanguage language : {AppLanguage::en, AppLanguage::ja}) {
        locale.setLanguage(language);
        // The labels are read after the language is set, since the tabs are looked up by the names
        // they carry at that moment. Their order is that of the tab numbers.
        const QString labels[] = {locale.appearanceTab(), locale.themeColorsTab(), locale.languageLabel(),
                                  locale.dataTab()};
        // Ends on tab 0, so the second language starts from the first tab as well and its toggle
        // of tab 3 is a real change again.
        for (int tab : {3, 1, 2, 0}) {
            QAccessibleInterface* access = accessibleDescendantNamed(dialog, labels[tab]);
            QVERIFY2(runAccessibleAction(access, QAccessibleActionInterface::toggleAction()),
                     qPrintable(labels[tab]));
            QVERIFY(access->state().checked);
            QCOMPARE(m_dialog->selectedTab(), tab);
            QVERIFY(pages->currentWidget()->isAncestorOf(m_dialog->tabPage(tab)));
        }
    }
    // The loop leaves the dialog in Japanese on the first tab, so the language tab is opened by
    // its Japanese name before a tile on it is pressed.
    QVERIFY(runAccessibleAction(accessibleDescendantNamed(dialog, locale.languageLabel()),
                                QAccessibleActionInterface::toggleAction()));
    // The tile is found as "English" although the dialog is Japanese, because its name is not
    // translated.
    QVERIFY(runAccessibleAction(accessibleDescendantNamed(dialog, QStringLiteral("English"))));
    QTRY_VERIFY(!locale.isJapanese());
}
