#pragma once

#include <QtGlobal>

namespace simdjson::dom {
class array;
}

// The number of elements of a parsed JSON array, counted by walking it: the array's own size() stops at
// 0xFFFFFF, which would cut a larger list of notes short without a word.
qsizetype jsonArrayLength(simdjson::dom::array list);
