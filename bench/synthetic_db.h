#pragma once

#include "models/app_data.h"

#include <QByteArray>
#include <QtGlobal>

// Synthetic databases for benchmarks: notes of about 2 KB of Markdown each (headings, lists, task lists,
// code, links, quotes) mixing English, Japanese and emoji, spread over folders, with tags, flags, trashed
// notes and time stamps of which some carry microseconds. The same arguments always give the same data.
AppData makeSyntheticData(int noteCount, int folderCount = 50, quint32 seed = 1);

// The same database as the data file holds it (the two-space pretty document).
QByteArray makeSyntheticJson(int noteCount, int folderCount = 50, quint32 seed = 1);
