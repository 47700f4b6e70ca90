#pragma once

#include <QFont>
#include <QString>

// The typefaces bundled into the binary: Inter for all text, the Material Icons font for icons and DejaVu
// Sans Mono for the note content field.
class AppFonts final {
public:
    AppFonts() = delete;

    // Registers the bundled fonts once per process. Safe to call repeatedly; answers whether Inter and the
    // icon font are both available.
    static bool ensureLoaded();

    static QString interFamily();
    static QString iconFamily();

    // Inter at a size in logical pixels.
    static QFont inter(int pixelSize, int weight = 400);
    // The key badges' monospace face.
    static QFont monospace(int pixelSize, int weight = 400);
};
