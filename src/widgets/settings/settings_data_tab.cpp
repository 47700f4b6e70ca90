/*
 * Shows where the notes are stored, switches between the two storage modes, and starts export and
 * import. The cards and the path follow the settings through refresh; clicks do not mark a card
 * themselves. A switch runs in steps: a confirmation, the move itself, perhaps a second question
 * about overwriting, then a toast. These steps and the backups finish later, so their handlers
 * first ask dialogStillOpen whether there is still a dialog to report to.
 */
#include "widgets/settings/settings_data_tab.h"

#include "providers/locale_texts.h"
#include "providers/note_provider.h"
#include "providers/settings_provider.h"
#include "theme/app_fonts.h"
#include "theme/color_blend.h"
#include "theme/tamsel_colors.h"
#include "theme/tamsel_theme.h"
#include "threading/handover.h"
#include "widgets/settings/settings_controls.h"
#include "widgets/settings/settings_option_card.h"
#include "widgets/settings/storage_switch_confirm_dialog.h"
#include "widgets/shared/modal_dialog.h"
#include "widgets/shared/tamsel_glyph.h"
#include "widgets/shared/toast_host.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>

// The label, the link and the path are children of m_directoryBox. Members are initialised in the
// order the class declares them, so the box has to be declared before those three.
SettingsDataTab::SettingsDataTab(SettingsProvider* settings, NoteProvider* notes, ThemeProvider* theme,
                                 const LocaleTexts* locale, QWidget* parent)
    : SettingsPage(theme, locale, parent), m_settings(settings), m_notes(notes),
      m_storageHeader(settings_ui::makeHeader(this)),
      m_portable(new SettingsOptionCard(MaterialIcon::usb, this)),
      m_appData(new SettingsOptionCard(MaterialIcon::folderSpecial, this)), m_directoryBox(new QFrame(this)),
      m_directoryLabel(new QLabel(m_directoryBox)), m_openFolder(new QPushButton(m_directoryBox)),
      m_path(new QLabel(m_directoryBox)), m_divider(settings_ui::makeDivider(this)),
      m_dataHeader(settings_ui::makeHeader(this)), m_dataDescription(new QLabel(this)),
      m_export(new QPushButton(this)), m_import(new QPushButton(this)) {
    setObjectName(QStringLiteral("settingsDataTab"));
    m_portable->setObjectName(QStringLiteral("storagePortableCard"));
    m_appData->setObjectName(QStringLiteral("storageAppDataCard"));
    m_directoryBox->setObjectName(QStringLiteral("directoryBox"));
    m_directoryLabel->setFont(AppFonts::inter(11, 700));
    m_openFolder->setObjectName(QStringLiteral("openFolderLink"));
    m_openFolder->setFont(AppFonts::inter(10, 700));
    m_openFolder->setCursor(Qt::PointingHandCursor);
    m_path->setObjectName(QStringLiteral("workingDirPath"));
    m_path->setFont(AppFonts::monospace(10));
    // A path is shown character for character, even where it looks like markup.
    m_path->setTextFormat(Qt::PlainText);
    m_path->setWordWrap(true);
    // Lets the path be selected and copied by mouse or keyboard.
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_dataDescription->setFont(AppFonts::inter(11));
    m_dataDescription->setWordWrap(true);
    for (QPushButton* button : {m_export, m_import}) {
        button->setFont(AppFonts::inter(13, 600));
        button->setCursor(Qt::PointingHandCursor);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setIconSize(QSize(16, 16));
    }
    m_export->setObjectName(QStringLiteral("exportButton"));
    m_import->setObjectName(QStringLiteral("importButton"));

    // The icon is not kept in a member: restyle finds it by the object name set here, so the two
    // names have to match.
    auto* folderIcon = new TamselGlyph(MaterialIcon::folderOpen, 15, m_directoryBox);
    folderIcon->setObjectName(QStringLiteral("directoryIcon"));
    auto* boxRow = new QHBoxLayout;
    boxRow->setSpacing(6);
    boxRow->addWidget(folderIcon);
    // The label takes the spare width, which pushes the link to the right edge.
    boxRow->addWidget(m_directoryLabel, 1);
    boxRow->addWidget(m_openFolder);
    auto* box = new QVBoxLayout(m_directoryBox);
    box->setContentsMargins(10, 10, 10, 10);
    box->setSpacing(4);
    box->addLayout(boxRow);
    box->addWidget(m_path);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    // Equal stretch gives both buttons the same share of the row.
    buttons->addWidget(m_export, 1);
    buttons->addWidget(m_import, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_storageHeader);
    layout->addSpacing(8);
    layout->addWidget(m_portable);
    layout->addSpacing(8);
    layout->addWidget(m_appData);
    layout->addSpacing(12);
    layout->addWidget(m_directoryBox);
    layout->addSpacing(20);
    layout->addWidget(m_divider);
    layout->addSpacing(14);
    layout->addWidget(m_dataHeader);
    layout->addSpacing(6);
    layout->addWidget(m_dataDescription);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    layout->addStretch(1);

    // The click only starts the switch. The cards keep showing the mode in force until refresh
    // reads another one, so a refused switch needs no undoing here.
    connect(m_portable, &QAbstractButton::clicked, this,
            [this] { handleSwitchStorageMode(StorageMode::portable); });
    connect(m_appData, &QAbstractButton::clicked, this,
            [this] { handleSwitchStorageMode(StorageMode::appData); });
    connect(m_openFolder, &QPushButton::clicked, this, [this] { m_settings->openWorkingFolder(); });
    connect(m_export, &QPushButton::clicked, this, &SettingsDataTab::exportData);
    connect(m_import, &QPushButton::clicked, this, &SettingsDataTab::importData);
    // A failed import is reported by this signal with the file's path, of which only the file name
    // is shown; a successful one is reported in importData.
    connect(m_notes, &NoteProvider::importFailed, this, [this](const QString& path) {
        if (dialogStillOpen())
            toast(m_locale->importFailedToast(QFileInfo(path).fileName()));
    });
    connect(m_settings, &SettingsProvider::changed, this, &SettingsDataTab::refresh);
    refresh();
    // Comes after the widgets are built and filled, since retext and restyle use nearly all of
    // them.
    start();
}

void SettingsDataTab::refresh() {
    // Remembered so that handleSwitchStorageMode can compare a click with the mode the user sees.
    m_shownMode = m_settings->storageMode();
    m_portable->setSelected(m_shownMode == StorageMode::portable);
    m_appData->setSelected(m_shownMode == StorageMode::appData);
    const QString path = m_settings->workingDirPath();
    // An empty path gets a placeholder, and the accessible name repeats whichever text is shown.
    m_path->setText(path.isEmpty() ? QStringLiteral("Resolving path...") : path);
    m_path->setAccessibleName(m_path->text());
}

// Walks up the parents, and the nearest ModalDialog decides. It is asked whether it is open
// because the tab can still exist after its dialog was closed. Without such a dialog above it, the
// tab's own visibility answers.
bool SettingsDataTab::dialogStillOpen() const {
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto* dialog = qobject_cast<ModalDialog*>(widget))
            return dialog->isOpen();
    }
    return isVisible();
}

// Callers check dialogStillOpen first, so that no message is raised for a dialog already closed.
void SettingsDataTab::toast(const QString& text) {
    ToastHost::of(this)->showToast(Toast{text, Toast::defaultMs, {}, {}});
}

void SettingsDataTab::handleSwitchStorageMode(StorageMode mode) {
    // A click on the selected card does nothing, and neither does one made while a switch is
    // running, so two moves are not started at once from here.
    if (mode == m_shownMode || m_settings->isSwitchingStorage())
        return;
    auto* confirm = new StorageSwitchConfirmDialog(m_locale, accent(), this);
    // With this tab as context, the connection ends when the tab is destroyed, so the handler does
    // not run on a dead object.
    connect(confirm, &StorageSwitchConfirmDialog::answered, this, [this, mode](bool proceed) {
        // Checked again because the dialog may have closed while the question was up.
        if (!proceed || !dialogStillOpen())
            return;
        // Replacing a data file that holds more notes than the one moved there is asked once more.
        auto declined = std::make_shared<bool>(false);
        // `declined` is shared with the completion handler below, which uses it to tell a refusal
        // from a failure. It lives on the heap because both handlers outlast this call.
        const auto askOverwrite = [this, declined](const StorageService::NoteCounts& counts,
                                                   std::function<void(bool)> reply) {
            // With nobody left to ask, the answer is no. The reply is still given, because the
            // switch waits for it.
            if (!dialogStillOpen()) {
                *declined = true;
                return reply(false);
            }
            // A negative count of current notes is passed on as 0.
            auto* ask = new StorageSwitchConfirmDialog(
                m_locale, accent(), this,
                StorageSwitchConfirmDialog::Overwrite{counts.target, std::max<qsizetype>(counts.current, 0)});
            // Both the answer and the destruction of the question end in `answer`, and only the
            // first may count. After a yes, `answered` becomes true and reply(true) runs; when the
            // question is later destroyed, answer(false) finds the flag set and returns, leaving
            // `declined` false.
            auto answered = std::make_shared<bool>(false);
            const auto answer = [declined, answered, reply](bool go) {
                // The flag is set before the reply runs, so a question destroyed during the reply
                // cannot answer a second time.
                if (std::exchange(*answered, true))
                    return;
                *declined = !go;
                reply(go);
            };
            // Bound to the question, not to this tab: the switch waits for the reply even if the tab goes.
            connect(ask, &StorageSwitchConfirmDialog::answered, ask, answer);
            // A question that goes without an answer (its window closed) declines.
            connect(ask, &QObject::destroyed, ask, [answer] { answer(false); });
            // Opened after both connections are made, so no answer can be missed.
            ask->open();
        };
        handoff::whenFinished(
            this, m_settings->setStorageMode(mode, askOverwrite), [this, declined](bool inForce) {
                // A switch the user declined ends quietly instead of being announced as a failure.
                if (!dialogStillOpen() || *declined)
                    return;
                const bool japanese = m_locale->isJapanese();
                // Read once the switch has finished, like the working folder below, so the kept
                // copy's path is given relative to the folder now in force: a file directly inside
                // it shows as its bare name.
                const QString kept = m_settings->lastSwitchKeptCopy();
                if (inForce && !kept.isEmpty())
                    toast(m_locale->storageSwitchedKeptToast(
                        QDir::toNativeSeparators(QDir(m_settings->workingDirPath()).relativeFilePath(kept))));
                else if (inForce)
                    toast(japanese ? QStringLiteral("保存先モードを変更しデータを移動しました！")
                                   : QStringLiteral("Storage mode updated & data migrated!"));
                else
                    toast(japanese ? QStringLiteral("保存場所の変更に失敗しました")
                                   : QStringLiteral("Failed to switch storage location"));
            });
    });
    // Returns to the caller without waiting for the move; the rest happens in the handler above.
    confirm->open();
}

void SettingsDataTab::exportData() {
    handoff::whenFinished(this, m_notes->exportData(), [this](const std::optional<QString>& path) {
        // Without a path nothing is said, so an export that yields no file ends without a toast.
        if (path && dialogStillOpen())
            toast(QStringLiteral("Exported backup successfully to ") + *path);
    });
}

void SettingsDataTab::importData() {
    handoff::whenFinished(this, m_notes->importData(), [this](bool replaced) {
        // False stays silent here; the importFailed handler in the constructor has the message for
        // a failure.
        if (replaced && dialogStillOpen())
            toast(QStringLiteral("Data imported successfully!"));
    });
}

// Some texts come from LocaleTexts and others are chosen here by language, so a change of wording
// may belong in either place. The path is left alone, as refresh sets it.
void SettingsDataTab::retext() {
    const bool japanese = m_locale->isJapanese();
    m_storageHeader->setText(m_locale->storageModeLabel());
    m_portable->setTexts(m_locale->storagePortableTitle(), m_locale->storagePortableDesc());
    m_appData->setTexts(m_locale->storageAppDataTitle(), m_locale->storageAppDataDesc());
    m_directoryLabel->setText(japanese ? QStringLiteral("現在の保存元フォルダ:")
                                       : QStringLiteral("Current Active Directory:"));
    m_openFolder->setText(m_locale->openFolderBtn());
    m_openFolder->setAccessibleName(m_locale->openFolderBtn());
    m_dataHeader->setText(m_locale->dataTab());
    m_dataDescription->setText(
        japanese
            ? QStringLiteral("すべてのメモ・フォルダ・設定を1つのJSONファイルとしてエクスポート / "
                             "インポートできます。")
            : QStringLiteral("Export your full Zeltrova database including notes, folders, and settings as "
                             "JSON, or restore from a previous backup file."));
    m_export->setText(m_locale->backupDataBtn());
    m_import->setText(m_locale->restoreDataBtn());
}

// Colours are baked into the style sheets and icons as they are built, so each call builds them
// again from the current theme and accent; nothing follows a change by itself.
void SettingsDataTab::restyle() {
    const bool dark = isDarkTheme();
    const QColor accentColor = accent();
    const TamselPalette& colors = TamselPalette::forBrightness(dark);
    settings_ui::restyleHeader(m_storageHeader, dark);
    settings_ui::restyleHeader(m_dataHeader, dark);
    settings_ui::restyleDivider(m_divider, dark);
    m_portable->setAccent(accentColor);
    m_appData->setAccent(accentColor);

    // The selector names the box by its object name because QLabel is itself a QFrame: a plain
    // QFrame rule would draw a border around the labels inside as well.
    m_directoryBox->setStyleSheet(
        QStringLiteral("QFrame#directoryBox { background: %1; border: 1px solid %2; border-radius: 8px; }")
            .arg(TamselColors::pathField.color(dark).name(),
                 QColor::fromRgba(TamselPalette::forBrightness(dark).hoverBackground).name()));
    // The result is used without a null check, so renaming or removing the icon in the constructor
    // would crash here.
    m_directoryBox->findChild<TamselGlyph*>(QStringLiteral("directoryIcon"))->setColor(accentColor);
    QPalette label = m_directoryLabel->palette();
    label.setColor(QPalette::WindowText, QColor::fromRgba(colors.textPrimary));
    m_directoryLabel->setPalette(label);
    // The link's background is the accent at 15 % opacity. It goes through color_blend::styleSheet
    // because QColor::name() leaves out the alpha and would give the full accent.
    QColor pill = accentColor;
    pill.setAlphaF(0.15);
    m_openFolder->setIcon(MaterialIcons::icon(MaterialIcon::launch, 12, accentColor));
    m_openFolder->setIconSize(QSize(12, 12));
    m_openFolder->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; "
                                               "border-radius: 4px; padding: 4px 8px; }")
                                    .arg(color_blend::styleSheet(pill), accentColor.name()));
    QPalette path = m_path->palette();
    path.setColor(QPalette::WindowText, QColor::fromRgba(TamselPalette::forBrightness(dark).textSecondary));
    m_path->setPalette(path);
    QPalette description = m_dataDescription->palette();
    description.setColor(QPalette::WindowText, TamselColors::descriptionText.color(dark));
    m_dataDescription->setPalette(description);

    m_export->setIcon(MaterialIcons::icon(MaterialIcon::upload, 16, Qt::white));
    // Hovering lightens the accent by 12 %.
    m_export->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                           "border-radius: 6px; padding: 12px 8px; }"
                                           "QPushButton:hover { background: %2; }")
                                .arg(accentColor.name(), accentColor.lighter(112).name()));
    const QColor importText = QColor::fromRgba(colors.textPrimary);
    m_import->setIcon(MaterialIcons::icon(MaterialIcon::download, 16, importText));
    // The padding of 11 plus the 1-pixel border equals the export button's borderless 12, which
    // keeps the two buttons the same height.
    m_import->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2; "
                       "border-radius: 6px; padding: 11px 8px; }"
                       "QPushButton:hover { background: %3; }")
            .arg(importText.name(), QColor::fromRgba(colors.border).name(),
                 QColor::fromRgba(colors.hoverBackground).name()));
}
