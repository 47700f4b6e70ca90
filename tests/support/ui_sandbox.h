#pragma once

// An isolated installation for the window's tests (see sandbox.h) with the store scope over it; the stores
// ask the sandbox's scripted dialogs for files and its opener for opening folders.

#include "main/app_scope.h"
#include "main/main_3_column_screen.h"
#include "providers/locale_provider.h"
#include "providers/note_provider.h"
#include "providers/theme_provider.h"
#include "services/storage_mode_state.h"
#include "records.h"
#include "sandbox.h"
#include "theme/tamsel_theme.h"
#include "widgets/window/frameless_window.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <tuple>
#include <utility>

class UiSandbox : public Sandbox {
public:
    UiSandbox() { scope = std::make_unique<AppScope>(state.get(), &paths, &dialogs, &opener); }
    ~UiSandbox() override { scope.reset(); }

    // A new process over the same files: the storage mode is resolved afresh.
    void restart() {
        scope.reset();
        Sandbox::restart();
        scope = std::make_unique<AppScope>(state.get(), &paths, &dialogs, &opener);
    }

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
