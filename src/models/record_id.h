#pragma once

#include <QString>

// A new id for a folder or a note: a random (version 4) UUID in lower case, without braces.
QString newRecordId();
