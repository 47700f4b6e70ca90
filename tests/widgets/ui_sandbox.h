#pragma once

// An isolated installation for the window's tests: the executable's and the application-support
// directories in one temporary directory, a fresh process-wide storage mode, and the store scope over them.

#include "main/app_scope.h"
#include "main/main_3_column_screen.h"
#include "providers/locale_provider.h"
#include "providers/note_provider.h"
#include "providers/theme_provider.h"
#include "services/storage_mode_state.h"
#include "test_platform.h"
#include "theme/tamsel_theme.h"
#include "widgets/window/frameless_window.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <tuple>
#include <utility>

class UiSandbox {
public:
    UiSandbox() {
        paths.support = tmp.filePath(QStringLiteral("support"));
        paths.executable = tmp.filePath(QStringLiteral("app"));
        QDir().mkpath(paths.executable);
        scope = std::make_unique<AppScope>(state.get(), &paths, nullptr, nullptr);
    }

    // A new process over the same files: the storage mode is resolved afresh.
    void restart() {
        scope.reset();
        state = std::make_unique<StorageModeState>();
        scope = std::make_unique<AppScope>(state.get(), &paths, nullptr, nullptr);
    }

    QString workDir() const { return paths.executable + QStringLiteral("/data"); }

    // Looks the stores up as the window does and waits for their loads.
    bool loadStores() {
        scope->theme();
        scope->notes();
        scope->locale();
        return QTest::qWaitFor(
            [this] {
                return scope->theme().isLoaded() && scope->notes().isLoaded() && scope->locale().isLoaded();
            },
            10000);
    }

    QTemporaryDir tmp;
    TestPaths paths;
    std::unique_ptr<StorageModeState> state = std::make_unique<StorageModeState>();
    std::unique_ptr<AppScope> scope;
};

// Every GUI test runs with the application's style and a theme in force, as the application does.
inline void useAppStyle(bool dark = true, QRgb accent = TamselTheme::defaultAccent) {
    TamselTheme::apply(dark ? TamselTheme::getDarkTheme(accent) : TamselTheme::getLightTheme(accent));
}

// The main window over the sandbox's stores as the application shows it: the three columns in the frameless
// window at `size`, shown and exposed. Answers the window, which the caller owns, and the screen it holds
// (null when the window was never exposed).
inline std::pair<FramelessWindow*, Main3ColumnScreen*> showMainWindow(UiSandbox& sandbox,
                                                                     QSize size = QSize(1280, 800)) {
    auto* window = new FramelessWindow;
    auto* screen = new Main3ColumnScreen(sandbox.scope.get());
    window->setContent(screen);
    window->resize(size);
    window->show();
    return {window, QTest::qWaitForWindowExposed(window) ? screen : nullptr};
}
