#pragma once

#include <QString>

#include <string_view>

// UTF-8 as a string of exactly the UTF-16 units it needs (capacity equal to size), with plain ASCII
// widened sixteen bytes at a time. Every character is kept, a leading U+FEFF included. Malformed input
// becomes what QString::fromUtf8 makes of it (replacement characters), leading mark kept as well.
QString stringFromUtf8(std::string_view utf8);
