#include "providers/note_provider.h"

#include <QPromise>

// Work in progress: the operations are being filled in.

struct StoredNote {
    Note note;
};

struct SaveRequest {
    QPromise<bool> promise;
};

struct NoteProvider::ViewLookup {};

NoteProvider::NoteProvider(StorageService storage, QObject* parent) : QObject(parent), m_storage(storage) {
    m_writer.setMaxThreadCount(1);
}

NoteProvider::~NoteProvider() {
    m_writer.waitForDone();
}

QList<Note> NoteProvider::notes() const {
    return {};
}
QList<Note> NoteProvider::trashNotes() const {
    return {};
}
QList<Folder> NoteProvider::folders() const {
    return {};
}
QList<Note> NoteProvider::filteredNotes() const {
    return {};
}
std::optional<Note> NoteProvider::selectedNote() const {
    return std::nullopt;
}
std::optional<Folder> NoteProvider::selectedFolder() const {
    return std::nullopt;
}
bool NoteProvider::isFolderLocked(const QString&) const {
    return false;
}
QList<Note> NoteProvider::allNotes() const {
    return {};
}
std::optional<Note> NoteProvider::noteById(const QString&) const {
    return std::nullopt;
}
void NoteProvider::selectFolder(const QString&) {}
void NoteProvider::selectNote(const QString&) {}
void NoteProvider::setSearchQuery(const QString&) {}
void NoteProvider::setSortOrder(NoteSortOrder) {}
Note NoteProvider::createNote() {
    return {};
}
void NoteProvider::updateNoteTitle(const QString&, const QString&) {}
void NoteProvider::updateNoteContent(const QString&, const QString&) {}
QFuture<bool> NoteProvider::toggleNoteFavorite(const QString&) {
    return nothingToSave();
}
QFuture<bool> NoteProvider::toggleNotePin(const QString&) {
    return nothingToSave();
}
QFuture<bool> NoteProvider::softDeleteNote(const QString&) {
    return nothingToSave();
}
QFuture<bool> NoteProvider::restoreNote(const QString&) {
    return nothingToSave();
}
QFuture<bool> NoteProvider::permanentlyDeleteNote(const QString&) {
    return nothingToSave();
}
QFuture<bool> NoteProvider::emptyTrash() {
    return nothingToSave();
}
std::optional<Note> NoteProvider::duplicateNote(const QString&) {
    return std::nullopt;
}
QFuture<bool> NoteProvider::reorderNotes(int, int) {
    return nothingToSave();
}
QFuture<bool> NoteProvider::updateNoteFolder(const QString&, const QString&) {
    return nothingToSave();
}
QFuture<bool> NoteProvider::createFolder(const QString&, const QString&, qint64, bool,
                                         const std::optional<QString>&) {
    return nothingToSave();
}
QFuture<bool> NoteProvider::updateFolderDetails(const QString&, const QString&, const QString&, qint64, bool,
                                                const std::optional<QString>&) {
    return nothingToSave();
}
QFuture<bool> NoteProvider::reorderFolders(int, int) {
    return nothingToSave();
}
QFuture<bool> NoteProvider::softDeleteFolder(const QString&) {
    return nothingToSave();
}
void NoteProvider::lockFolder(const QString&) {}
bool NoteProvider::unlockFolder(const QString&, const QString&) {
    return false;
}
std::optional<QString> NoteProvider::exportData() {
    return std::nullopt;
}
bool NoteProvider::importData() {
    return false;
}
QFuture<bool> NoteProvider::whenWritten() const {
    return nothingToSave();
}
bool NoteProvider::flush() {
    return m_lastSaveOk;
}
QString NoteProvider::passwordCheckValue(const QString&) {
    return {};
}
bool NoteProvider::isPasswordCheckValue(QStringView) {
    return false;
}
bool NoteProvider::passwordMatches(const std::optional<QString>&, const QString&) {
    return false;
}

QFuture<bool> NoteProvider::nothingToSave() const {
    QPromise<bool> promise;
    promise.start();
    promise.addResult(false);
    promise.finish();
    return promise.future();
}
