#pragma once

#include <QSize>

class QWidget;

// The fixed options of the application window, applied before it is first shown.
struct WindowOptions final {
    static constexpr QSize initialSize{1280, 800};
    static constexpr QSize minimumSize{1000, 650};
    // Title, sizes, background, and the position: centred in the available area of the screen that holds
    // the pointer (the primary screen if none does).
    static void apply(QWidget& window);
};
