#include "config/app_config.h"
#include "main/quit_signals.h"
#include "main/tamsel_notes_app.h"
#include "services/qt_platform.h"
#include "services/storage_mode_state.h"
#include "theme/app_fonts.h"
#include "widgets/frameless_window.h"
#include "widgets/qt_file_dialogs.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppConfig::appName);
    QApplication::setApplicationDisplayName(AppConfig::appName);
    AppFonts::ensureLoaded();

    // The platform services the stores use: file dialogs, the application-support directory and the
    // executable's directory, the system opener. One storage mode for the whole process.
    StorageModeState storageMode;
    QtPlatformPaths paths;
    QtFileDialogs dialogs;
    QtSystemOpener opener;

    TamselNotesApp root(&storageMode, &paths, &dialogs, &opener);
    QuitSignals quitSignals;
    dialogs.setParentWindow(root.window());

    // Shown once the event loop runs and the first frame is laid out, then given the keyboard focus.
    QTimer::singleShot(0, root.window(), [window = root.window()] {
        window->show();
        window->raise();
        window->activateWindow();
    });
    return QApplication::exec();
}
