#pragma once

#include <QList>
#include <QString>

class Folder;
class Note;

// A new id for a folder or a note: a random (version 4) UUID in lower case, without braces.
QString newRecordId();

// Gives every folder and every note whose id an earlier one of its kind already has a new id, so that each
// record read can be reached (lookups by id take the first match), and says so on the debug output. Notes
// keep their folder id. Answers how many ids were renewed.
qsizetype renewRepeatedIds(QList<Folder>& folders, QList<Note>& notes);
