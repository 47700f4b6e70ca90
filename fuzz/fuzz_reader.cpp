// Feeds any bytes to the data file reader. Whatever it accepts must be written and read back to the very
// same text: the reader and the writer agree on every value either of them takes (a lost character, a
// changed date or a dropped note stops the run).

#include "models/app_data.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<AppData> first = AppData::fromJson(bytes);
    if (!first)
        return 0;
    const QByteArray written = first->toJson();
    const std::optional<AppData> second = AppData::fromJson(written);
    if (!second) {
        std::fprintf(stderr, "the reader refused what the writer wrote\n");
        std::abort();
    }
    if (second->toJson() != written) {
        std::fprintf(stderr, "a document changed between two reads\n");
        std::abort();
    }
    return 0;
}
