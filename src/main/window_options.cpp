#include "main/window_options.h"

#include "config/app_config.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

void WindowOptions::apply(QWidget& window) {
    window.setWindowTitle(AppConfig::appName);
    window.setMinimumSize(minimumSize);
    // The window paints the theme's window colour (backgroundColor in the dark theme, the first one shown)
    // behind its content; it is not fixed here so that the light theme can recolour it.
    window.setAutoFillBackground(true);

    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // On a screen smaller than the initial size the window still opens at least at its minimum size.
    QSize size = initialSize;
    if (screen)
        size = size.boundedTo(screen->availableGeometry().size()).expandedTo(minimumSize);
    window.resize(size);
    if (screen)
        window.setGeometry(
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, screen->availableGeometry()));
}
