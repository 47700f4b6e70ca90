/*
 * Shows the state of one note in a row of controls and reports clicks as signals; it never changes
 * a note or its own mode in answer to a click. State comes in through the setters and showNote(),
 * is kept in members, and reaches the widgets by two paths: updateFolderIndex() for the folder
 * part and restyle() for colours, glyphs and translated texts. Both can run again at any time,
 * because they work from the members alone. The setters compare or store first and refresh
 * afterwards, so the members must be up to date before either path runs.
 */
#include "widgets/editor/note_editor_top_bar.h"

#include "theme/tamsel_colors.h"
#include "widgets/shared/folder_glyphs.h"

#include "models/note.h"
#include "providers/locale_texts.h"
#include "theme/app_fonts.h"
#include "theme/tamsel_theme.h"
#include "widgets/shared/tamsel_glyph.h"
#include "widgets/shared/tamsel_icon_button.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>

namespace {

// The edit/preview switch: a small rounded box; the button of the current mode stands raised on its own
// background.
class ViewModeSwitch final : public QWidget {
public:
    explicit ViewModeSwitch(QWidget* parent) : QWidget(parent) {}
    // The button drawn as raised, not owned. It must be a child of the switch, because its
    // geometry() is used as it stands in the switch's own coordinates. After changing it, call
    // update(): a plain field triggers no repaint.
    QWidget* raised = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        const bool dark = TamselTheme::of(this).dark;
        const TamselPalette& palette = TamselTheme::of(this).palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(palette.border), 1));
        painter.setBrush(QColor::fromRgba(palette.sidePanel));
        // The half pixel inset puts the 1 pixel pen on pixel centres; on whole coordinates
        // antialiasing would smear the border over two pixels.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        if (raised) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(TamselColors::menuFill.color(dark));
            painter.drawRoundedRect(QRectF(raised->geometry()), 6, 6);
        }
    }
};

} // namespace

// The locale must not be null and must outlive the bar, as it is read here and in each restyle().
// Members are initialised in the order the header declares them, so m_trashChip, m_switch and
// m_actions have to stay declared before the widgets that take them as parent.
NoteEditorTopBar::NoteEditorTopBar(const LocaleTexts* locale, QWidget* parent)
    : QWidget(parent), m_locale(locale), m_folderGlyph(new TamselGlyph(MaterialIcon::folder, 16, this)),
      m_folders(new QComboBox(this)), m_trashChip(new QWidget(this)),
      m_trashChipText(new QLabel(m_trashChip)),
      m_trashChipIcon(new TamselGlyph(MaterialIcon::deleteIcon, 14, m_trashChip)),
      m_switch(new ViewModeSwitch(this)),
      m_editButton(new TamselIconButton(MaterialIcon::edit, 16, m_switch)),
      m_previewButton(new TamselIconButton(MaterialIcon::visibility, 16, m_switch)),
      m_actions(new QWidget(this)), m_copy(new TamselIconButton(MaterialIcon::copyAll, 18, m_actions)),
      m_duplicate(new TamselIconButton(MaterialIcon::contentCopy, 18, m_actions)),
      m_export(new TamselIconButton(MaterialIcon::uploadFile, 18, m_actions)),
      m_history(new TamselIconButton(MaterialIcon::history, 18, m_actions)),
      m_favorite(new TamselIconButton(MaterialIcon::starOutline, 18, m_actions)),
      m_pin(new TamselIconButton(MaterialIcon::pushPinOutline, 18, m_actions)),
      m_delete(new TamselIconButton(MaterialIcon::deleteOutline, 18, m_actions)) {
    setObjectName(QStringLiteral("editorTopBar"));
    m_folders->setObjectName(QStringLiteral("folderSelector"));
    m_folders->setAccessibleName(QStringLiteral("Folder"));
    m_folders->setFrame(false);
    m_folders->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_folders->setIconSize(QSize(14, 14));
    m_folders->setFont(AppFonts::inter(13));
    m_folders->setView(new QListView(m_folders)); // entries drawn with their icons and the app's font
    m_trashChip->setObjectName(QStringLiteral("trashChip"));
    m_trashChipText->setObjectName(QStringLiteral("trashChipText"));
    m_trashChipText->setFont(AppFonts::inter(12));

    auto* chipLayout = new QHBoxLayout(m_trashChip);
    chipLayout->setContentsMargins(8, 3, 10, 3);
    chipLayout->setSpacing(4);
    chipLayout->addWidget(m_trashChipIcon);
    chipLayout->addWidget(m_trashChipText);

    auto* switchLayout = new QHBoxLayout(m_switch);
    switchLayout->setContentsMargins(2, 2, 2, 2);
    switchLayout->setSpacing(2);
    switchLayout->addWidget(m_editButton);
    switchLayout->addWidget(m_previewButton);
    m_editButton->setObjectName(QStringLiteral("editModeButton"));
    m_previewButton->setObjectName(QStringLiteral("previewModeButton"));

    // The order of the entries is the order of the buttons from left to right. Only the history
    // tooltip is translated, so restyle() sets it again when the language changes; the others are
    // set just once, here.
    const struct {
        TamselIconButton* button;
        const char* name;
        QString tooltip;
    } actions[] = {
        {m_copy, "copyContentButton", QStringLiteral("Copy Note Content (📋 本文をコピー)")},
        {m_duplicate, "duplicateButton", QStringLiteral("Duplicate Note (メモを複製)")},
        {m_export, "exportButton", QStringLiteral("Export Note (.md / .txt / .html)")},
        {m_history, "historyButton", m_locale->historyTooltip()},
        {m_favorite, "favoriteButton", QStringLiteral("Favorite")},
        {m_pin, "pinButton", QStringLiteral("Pin")},
        {m_delete, "deleteButton", QStringLiteral("Delete Note")},
    };
    auto* actionsLayout = new QHBoxLayout(m_actions);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    actionsLayout->setSpacing(2);
    for (const auto& action : actions) {
        action.button->setObjectName(QLatin1String(action.name));
        action.button->setTooltipText(action.tooltip);
        actionsLayout->addWidget(action.button);
    }

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 9);
    layout->setSpacing(0);
    layout->addWidget(m_trashChip);
    layout->addWidget(m_folderGlyph);
    layout->addSpacing(6);
    layout->addWidget(m_folders);
    layout->addStretch(1);
    layout->addWidget(m_switch);
    layout->addSpacing(12);
    layout->addWidget(m_actions);

    // activated comes only from a choice by the user, also when the entry chosen is already the
    // current one. Both matter: setting the index from code reports nothing, and a note with an
    // unknown folder, for which entry 0 is shown, can still be moved into that folder by picking
    // it. currentIndexChanged would fail on both counts.
    connect(m_folders, &QComboBox::activated, this, [this](int index) {
        const QString id = m_folders->itemData(index).toString();
        if (!id.isEmpty())
            emit folderChosen(id);
    });
    // A click only asks for the mode. The switch keeps its look until setViewMode() is called, so
    // a refused request leaves nothing to undo.
    connect(m_editButton, &QAbstractButton::clicked, this, [this] { emit viewModeRequested(ViewMode::edit); });
    connect(m_previewButton, &QAbstractButton::clicked, this,
            [this] { emit viewModeRequested(ViewMode::preview); });
    connect(m_copy, &QAbstractButton::clicked, this, &NoteEditorTopBar::copyContentRequested);
    connect(m_duplicate, &QAbstractButton::clicked, this, &NoteEditorTopBar::duplicateRequested);
    connect(m_export, &QAbstractButton::clicked, this, &NoteEditorTopBar::exportRequested);
    connect(m_history, &QAbstractButton::clicked, this, &NoteEditorTopBar::historyRequested);
    connect(m_favorite, &QAbstractButton::clicked, this, &NoteEditorTopBar::favoriteRequested);
    connect(m_pin, &QAbstractButton::clicked, this, &NoteEditorTopBar::pinRequested);
    connect(m_delete, &QAbstractButton::clicked, this, &NoteEditorTopBar::deleteRequested);
    // restyle() also sets the translated texts, so a language change needs no slot of its own.
    connect(m_locale->change(), &LocaleChange::changed, this, &NoteEditorTopBar::restyle);

    // Preview and export start disabled and are enabled from outside through these two setters.
    setPreviewAvailable(false);
    setExportAvailable(false);
    restyle();
}

// Compares only the four fields that make up an entry, position by position, so a changed order
// counts as a difference too. Equal lists return early, which leaves the drop-down and its current
// entry alone when the same folders are handed over again.
void NoteEditorTopBar::setFolders(const QList<Folder>& folders) {
    const auto sameEntries = [&] {
        if (folders.size() != m_folderList.size())
            return false;
        for (qsizetype i = 0; i < folders.size(); ++i) {
            const Folder& a = folders[i];
            const Folder& b = m_folderList[i];
            if (a.id != b.id || a.name != b.name || a.iconName != b.iconName || a.colorValue != b.colorValue)
                return false;
        }
        return true;
    };
    if (sameEntries())
        return;
    m_folderList = folders;
    rebuildFolderItems();
}

// The folder id goes in as the item's data, which is what the activated handler,
// updateFolderIndex() and shownFolderId() read back; names are for display only and may repeat.
void NoteEditorTopBar::rebuildFolderItems() {
    // Clearing and refilling move the current index several times. Blocking keeps those steps from
    // whoever listens to the combo box through folderSelector(). The second blocker in
    // updateFolderIndex() restores the blocked state it found, so signals stay off until this one
    // ends.
    const QSignalBlocker blocker(m_folders);
    m_folders->clear();
    for (const Folder& folder : m_folderList) {
        // The stored number is cut to 32 bits and read as alpha, red, green, blue: 0xFF2196F3
        // gives an opaque colour with red 33, green 150 and blue 243.
        const QColor color = QColor::fromRgba(QRgb(quint32(folder.colorValue)));
        m_folders->addItem(MaterialIcons::icon(folderGlyph(folder.iconData()), 14, color), folder.name,
                           folder.id);
    }
    updateFolderIndex();
}

// Chooses between the drop-down and the trash chip, then points the drop-down at the note's
// folder. With no folders the drop-down and its glyph stay hidden and there is no index to set. In
// trash mode the index is still updated although the drop-down is hidden, so shownFolderId() keeps
// following the note.
void NoteEditorTopBar::updateFolderIndex() {
    const bool showFolders = !m_trashMode && !m_folderList.isEmpty();
    m_folders->setVisible(showFolders);
    m_folderGlyph->setVisible(showFolders);
    m_trashChip->setVisible(m_trashMode);
    if (m_folderList.isEmpty())
        return;
    // An unknown folder (or none) shows the first one, which choosing then moves the note into.
    const int index = m_folders->findData(m_noteFolderId);
    const QSignalBlocker blocker(m_folders);
    m_folders->setCurrentIndex(index < 0 ? 0 : index);
}

// This can differ from the note's own folder id: for a note whose folder is not in the list it is
// the id of the first entry.
QString NoteEditorTopBar::shownFolderId() const {
    return m_folders->currentData().toString();
}

void NoteEditorTopBar::showNote(const Note& note, bool trashMode) {
    // The three comparisons need the old values, so they come before the members are overwritten;
    // the refreshes below need the new ones, so they come after. Showing the same note again with
    // nothing changed therefore touches no widget.
    const bool marksChanged = note.isFavorite != m_isFavorite || note.isPinned != m_isPinned;
    const bool modeChanged = trashMode != m_trashMode;
    const bool folderChanged = note.folderId != m_noteFolderId;
    m_isFavorite = note.isFavorite;
    m_isPinned = note.isPinned;
    m_trashMode = trashMode;
    m_noteFolderId = note.folderId;
    if (folderChanged || modeChanged)
        updateFolderIndex();
    // Trash mode hides the whole action group at once through its container. The edit/preview
    // switch is outside that group and stays.
    if (modeChanged)
        m_actions->setVisible(!trashMode);
    if (marksChanged)
        restyle();
}

// Emits nothing, so it can be called in answer to viewModeRequested without starting a loop.
void NoteEditorTopBar::setViewMode(ViewMode mode) {
    m_viewMode = mode;
    restyle();
}

// Changes only the button, not the mode. restyle() reads isEnabled(), so it has to follow
// setEnabled().
void NoteEditorTopBar::setPreviewAvailable(bool available) {
    m_previewButton->setEnabled(available);
    restyle();
}

void NoteEditorTopBar::setExportAvailable(bool available) {
    m_export->setEnabled(available);
    restyle();
}

void NoteEditorTopBar::paintEvent(QPaintEvent*) {
    const TamselPalette& palette = TamselTheme::of(this).palette();
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(palette.editorArea));
    // The bottom pixel row is the border; the layout's lower margin is 9 rather than 8 to leave
    // room for it.
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor::fromRgba(palette.border));
}

void NoteEditorTopBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

// Brings every control in line with the theme, the language and the stored state. It is called
// from many places, so it must stay free of signals and cheap to repeat.
void NoteEditorTopBar::restyle() {
    const TamselPalette& palette = TamselTheme::of(this).palette();
    const bool dark = TamselTheme::of(this).dark;
    const QColor accent = TamselTheme::of(this).accent();
    const QColor idle = QColor::fromRgba(palette.idleIcon);
    // Takes the colour by value, so lowering the alpha leaves the caller's colour as it was.
    const auto dimmed = [](QColor color) {
        color.setAlphaF(0.35f);
        return color;
    };

    m_folderGlyph->setColor(idle);
    m_trashChipIcon->setColor(idle);
    m_trashChipText->setText(m_locale->trashBin());
    QPalette chipPalette = m_trashChipText->palette();
    chipPalette.setColor(QPalette::WindowText, QColor::fromRgba(palette.textSecondary));
    m_trashChipText->setPalette(chipPalette);
    // Style sheets and palettes restyle every child: they are set only when the theme changed them.
    const QString chipSheet = QStringLiteral("#trashChip { background: %1; border-radius: 6px; }")
                                  .arg(QColor::fromRgba(TamselPalette::forBrightness(dark).hoverBackground).name());
    if (m_trashChip->styleSheet() != chipSheet)
        m_trashChip->setStyleSheet(chipSheet);
    // Works on a copy, so the comparison below can tell whether the theme really changed
    // something.
    QPalette comboPalette = m_folders->palette();
    comboPalette.setColor(QPalette::ButtonText, QColor::fromRgba(palette.textPrimary));
    comboPalette.setColor(QPalette::Text, QColor::fromRgba(palette.textPrimary));
    if (comboPalette != m_folders->palette())
        m_folders->setPalette(comboPalette);
    const QString comboSheet = QStringLiteral("QComboBox { border: none; background: transparent; color: %1;"
                                              " padding: 2px 4px; }"
                                              "QComboBox::drop-down { border: none; width: 18px; }")
                                   .arg(QColor::fromRgba(palette.textPrimary).name());
    if (m_folders->styleSheet() != comboSheet)
        m_folders->setStyleSheet(comboSheet);

    const bool editing = m_viewMode == ViewMode::edit;
    m_editButton->setTooltipText(m_locale->editMode());
    m_previewButton->setTooltipText(m_locale->previewMode());
    m_editButton->setColor(editing ? accent : idle);
    const QColor previewColor = editing ? idle : accent;
    // Being disabled outranks the mode: an unavailable preview is dimmed even when it is the
    // current mode, and then it is the accent that is dimmed.
    m_previewButton->setColor(m_previewButton->isEnabled() ? previewColor : dimmed(previewColor));
    // The header knows the switch only as a QWidget, because its class is local to this source.
    // The cast holds as long as the constructor creates a ViewModeSwitch here.
    static_cast<ViewModeSwitch*>(m_switch)->raised = editing ? m_editButton : m_previewButton;
    m_switch->update();

    m_copy->setColor(accent);
    m_duplicate->setColor(std::nullopt);
    m_history->setTooltipText(m_locale->historyTooltip());
    // One branch is spelled as std::optional<QColor> so that both have a common type; std::nullopt
    // beside a plain QColor would not compile. The same goes for the star and the pin below.
    m_export->setColor(m_export->isEnabled() ? std::optional<QColor>() : dimmed(idle));
    m_favorite->setGlyph(m_isFavorite ? MaterialIcon::star : MaterialIcon::starOutline);
    m_favorite->setColor(m_isFavorite ? std::optional<QColor>(QColor::fromRgba(TamselPalette::amber))
                                      : std::nullopt);
    m_pin->setGlyph(m_isPinned ? MaterialIcon::pushPin : MaterialIcon::pushPinOutline);
    m_pin->setColor(m_isPinned ? std::optional<QColor>(accent) : std::nullopt);
    m_delete->setColor(QColor::fromRgba(TamselPalette::destructiveRed));
}
