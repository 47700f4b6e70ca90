#pragma once

#include "providers/preference_types.h"

#include <QObject>
#include <QString>

// Says when the interface language changed, so that every text may differ.
class LocaleChange final : public QObject {
    Q_OBJECT

signals:
    void changed();
};

// Every language-dependent text of the interface, one accessor per text, in the language in force. Widgets
// that only show texts depend on this table alone; the language store (locale_provider.h) sets the language.
// Used on the user-interface thread.
class LocaleTexts {
public:
    AppLanguage language() const { return m_language; }
    bool isJapanese() const { return m_language == AppLanguage::ja; }
    // Emits changed() after every setting of the language, also to the language already in force.
    const LocaleChange* change() const { return &m_change; }

    // Title bar
    QString exitZenModeTooltip() const;
    QString helpGuideTooltip() const;
    QString settingsTooltip() const;
    QString zenModeLabel() const;

    // Command palette
    QString commandSearchHint() const;
    QString noNotesFound() const;
    QString notesCategory() const;

    // Folder sidebar
    QString allNotes() const;
    QString favorites() const;
    QString foldersHeader() const;
    QString newFolder() const;
    QString trashBin() const;

    // Folder edit dialog
    QString enterPasswordHint() const;
    QString passwordProtectionLabel() const;

    // Password dialog
    QString cancelBtn() const;
    QString folderLockedNotice() const;
    QString incorrectPasswordError() const;
    QString unlockFolderBtn() const;
    QString unlockFolderTitle() const;

    // Note list
    QString newNoteBtn() const;
    QString searchPlaceholder() const;
    QString sortByCreated() const;
    QString sortByManual() const;
    QString sortByTitle() const;
    QString sortByUpdated() const;

    // Editor
    QString deletePermanentlyBtn() const;
    QString editMode() const;
    QString noteContentHint() const;
    QString previewMode() const;
    QString restoreNoteBtn() const;
    // The save indicator while a write of the data file fails and is retried.
    QString saveFailedStatus() const;
    QString selectNotePrompt() const;
    QString trashBannerTitle() const;

    // Find and replace in the note
    QString findPlaceholder() const;
    QString replacePlaceholder() const;
    // The current match and how many there are, as "3 of 12".
    QString findMatchCount(int current, int total) const;
    QString findNoResults() const;
    QString findPreviousTooltip() const;
    QString findNextTooltip() const;
    QString findMatchCaseTooltip() const;
    QString findWholeWordTooltip() const;
    QString findCloseTooltip() const;
    QString replaceBtn() const;
    QString replaceAllBtn() const;

    // Spell checking: the content field's menu and the settings entry
    QString spellAddToDictionary() const;
    QString spellIgnore() const;
    QString spellNoSuggestions() const;
    QString spellCheckLabel() const;
    // The choice that follows the display language, naming the dictionary it uses now.
    QString spellCheckFollowLanguage(const QString& dictionary) const;
    QString spellCheckOff() const;
    QString spellCheckNoDictionary() const;

    // Preview
    QString codeCopiedToast() const;
    QString copyCodeBtn() const;
    // The last line of a preview that stops before the note's end (a note too long to show whole).
    QString previewTruncatedNotice() const;

    // Single-note export
    QString exportHtmlSubtitle() const;
    QString exportMdSubtitle() const;
    QString exportNoteTitle() const;
    QString exportTxtSubtitle() const;

    // Settings dialog
    QString accentColorLabel() const;
    QString appearanceTab() const;
    QString backupDataBtn() const;
    QString dataTab() const;
    QString defaultViewEdit() const;
    QString defaultViewEditDesc() const;
    QString defaultViewModeLabel() const;
    QString defaultViewPreview() const;
    QString defaultViewPreviewDesc() const;
    QString languageLabel() const;
    QString noteCardStyleLabel() const;
    QString openFolderBtn() const;
    QString restoreDataBtn() const;
    QString settingsTitle() const;
    QString storageAppDataDesc() const;
    QString storageAppDataTitle() const;
    QString storageModeLabel() const;
    QString storagePortableDesc() const;
    QString storagePortableTitle() const;
    QString styleCompactTitleOnly() const;
    QString styleCompactTitleOnlyDesc() const;
    QString styleDetailed() const;
    QString styleDetailedDesc() const;
    QString themeColorsTab() const;
    QString themeDark() const;
    QString themeLight() const;
    QString themeModeLabel() const;

    // Saving: another program had changed the data file; `copyName` is the file its version was kept in.
    QString dataFileConflictToast(const QString& copyName) const;
    // Another computer's version was merged: `fromOther` notes taken from it, `copies` conflicting copies
    // kept beside ours.
    QString mergedFromOtherComputerToast(int fromOther, int copies) const;
    // The title of a conflicting copy: %1 the note's title, %2 the other computer's update time.
    QString conflictCopyTitleFormat() const;
    // Saving: the working directory `dir` cannot be written; the store keeps retrying.
    QString dataFolderReadOnlyToast(const QString& dir) const;

    // Storage switch onto a directory whose data file holds more notes than the one moved there.
    QString storageOverwriteTitle() const;
    QString storageOverwriteText(qsizetype targetNotes, qsizetype movedNotes) const;
    QString storageOverwriteProceed() const;
    // Storage switch done; the data file found in the new directory was kept at `keptPath` (relative).
    QString storageSwitchedKeptToast(const QString& keptPath) const;
    // Import: the chosen file `fileName` could not be read as a database.
    QString importFailedToast(const QString& fileName) const;

    // Note history: the editor's action, its dialog, and the Trash Bin's notes deleted permanently.
    QString historyTooltip() const;
    QString historyTitle() const;
    QString historyLoading() const;
    QString historyEmpty() const;
    QString historySelectedVersion() const;
    QString historyCurrentText() const;
    QString historyRestore() const;
    QString historyCopy() const;
    QString historyClose() const;
    QString historyRestoredToast() const;
    QString historyCopiedToast() const;
    QString historySourceHistory() const;
    QString historySourceDeleted() const;
    QString historySourcePreviousSave() const;
    QString historySourceDailyBackup() const;
    QString historySourceConflictCopy() const;
    QString deletedNotesButton() const;
    QString deletedNotesTitle() const;
    QString deletedNotesEmpty() const;
    QString deletedNotesRestore() const;
    // When a note was deleted permanently, as "Deleted <time>".
    QString deletedNotesDeletedAt(const QString& time) const;

    // Links between notes: the editor's footer entry listing the notes that link to the open one, a link to
    // no note, and the offer to point the links at a renamed note.
    QString linkedMentions(int count) const;
    QString noteLinkMissing(const QString& title) const;
    QString noteLinkMissingTooltip() const;
    QString updateLinksQuestion(int count) const;
    QString updateLinksAction() const;
    QString linksUpdatedToast(int count) const;
    QString undoAction() const;

protected:
    LocaleTexts() = default;
    ~LocaleTexts() = default;
    // Sets the language and emits change()->changed().
    void setCurrentLanguage(AppLanguage language) {
        m_language = language;
        emit m_change.changed();
    }

private:
    QString pick(const QString& english, const QString& japanese) const {
        return m_language == AppLanguage::ja ? japanese : english;
    }

    LocaleChange m_change;
    AppLanguage m_language = AppLanguage::en;
};
