#include "config/app_config.h"
#include "main/app_scope.h"
#include "main/quit_signals.h"
#include "main/single_instance.h"
#include "main/tamsel_notes_app.h"
#include "providers/settings_provider.h"
#include "services/qt_platform.h"
#include "services/storage_mode_state.h"
#include "services/storage_service.h"
#include "theme/app_fonts.h"
#include "widgets/shared/qt_file_dialogs.h"
#include "widgets/window/frameless_window.h"

#include <QApplication>
#include <QPromise>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppConfig::appName);
    QApplication::setApplicationDisplayName(AppConfig::appName);
    // Matches the installed .desktop file, so the desktop shows its name and icon for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zeltrova.Zeltrova"));
    AppFonts::ensureLoaded();

    // The platform services the stores use: file dialogs, the application-support directory and the
    // executable's directory, the system opener. One storage mode for the whole process.
    StorageModeState storageMode;
    QtPlatformPaths paths;
    QtFileDialogs dialogs;
    QtSystemOpener opener;

    // One writer per database: a second start on the same working directory brings the running window to
    // the front and ends here, before any store has read or written a file. When the running copy has no
    // window any more (it was closed and still finishes a load or a save), this start shows its own window
    // at once and loads the notes once that copy has ended.
    SingleInstance instance;
    const std::optional<QString> workingDir = StorageService(&storageMode, &paths).getWorkingDir();
    const bool waitForOtherCopy = workingDir && !instance.claim(*workingDir);
    if (waitForOtherCopy && instance.activateRunning(*workingDir)) {
        std::fprintf(stderr,
                     "%s is already running with the data in %s; its window was brought to the front.\n",
                     qPrintable(AppConfig::appName), qPrintable(*workingDir));
        return 0;
    }
    if (waitForOtherCopy) {
        std::fprintf(stderr, "%s is still finishing with the data in %s; the notes are shown once it has.\n",
                     qPrintable(AppConfig::appName), qPrintable(*workingDir));
    }
    QPromise<void> notesMayLoad;
    notesMayLoad.start();
    if (!waitForOtherCopy)
        notesMayLoad.finish();

    TamselNotesApp root(&storageMode, &paths, &dialogs, &opener, notesMayLoad.future());
    QuitSignals quitSignals;
    dialogs.setParentWindow(root.window());

    QObject::connect(&instance, &SingleInstance::activationRequested, root.window(),
                     [window = root.window()] {
                         window->show();
                         window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
                         window->raise();
                         window->activateWindow();
                     });
    // Once the window is gone this copy only finishes its writes: a later start waits for it instead of
    // being sent here.
    QObject::connect(root.window(), &FramelessWindow::closing, &instance, &SingleInstance::stopAnswering);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &instance, &SingleInstance::stopAnswering);
    // A switch of the storage mode moves the data to another directory: never onto one that another copy
    // holds, and afterwards this copy holds the new one.
    instance.followStorage(root.scope().settings());
    if (waitForOtherCopy) {
        QObject::connect(&instance, &SingleInstance::claimed, &app,
                         [&notesMayLoad] { notesMayLoad.finish(); });
        // Another start took the directory first and shows its window: this one has nothing to add.
        QObject::connect(&instance, &SingleInstance::answeredElsewhere, &app, [workingDir] {
            std::fprintf(stderr, "%s was started again with the data in %s; that window is the one in use.\n",
                         qPrintable(AppConfig::appName), qPrintable(*workingDir));
            QCoreApplication::quit();
        });
        instance.waitForClaim(*workingDir);
    }

    // Shown once the event loop runs and the first frame is laid out, then given the keyboard focus.
    QTimer::singleShot(0, root.window(), [window = root.window()] {
        window->show();
        window->raise();
        window->activateWindow();
    });
    return QApplication::exec();
}
