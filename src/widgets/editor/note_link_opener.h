#pragma once

#include <QString>

class AppScope;
class QWidget;

// Opens the note a link between notes names (see NoteLinkIndex::resolve): its folder's view is selected when
// the current view does not list it, and a note in a locked folder opens once the folder's password was
// given. A link to no note says so in a toast. False when nothing opens (now or after the password).
bool openLinkedNote(QWidget* from, AppScope* scope, const QString& title);
// The same for a note known by its id.
bool openNoteFromLink(QWidget* from, AppScope* scope, const QString& noteId);
