#include "main/tamsel_notes_app.h"

#include "main/app_scope.h"
#include "main/main_3_column_screen.h"
#include "main/window_options.h"
#include "providers/locale_provider.h"
#include "providers/note_provider.h"
#include "providers/theme_provider.h"
#include "theme/tamsel_theme.h"
#include "widgets/shared/theme_cross_fade.h"
#include "widgets/shared/toast_host.h"
#include "widgets/window/frameless_window.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSessionManager>
#include <QWindow>

TamselNotesApp::TamselNotesApp(StorageModeState* modeState, const PlatformPaths* paths, FileDialogs* dialogs,
                               SystemOpener* opener, QFuture<void> notesLoadAfter, QObject* parent)
    : QObject(parent), m_scope(std::make_unique<AppScope>(modeState, paths, dialogs, opener)) {
    m_scope->holdNotesLoadUntil(std::move(notesLoadAfter));
    // The theme store first: the theme must be in force before anything is built.
    ThemeProvider& theme = m_scope->theme();
    applyTheme(false);
    connect(&theme, &ThemeProvider::changed, this, [this] { applyTheme(true); });

    m_window = new FramelessWindow();
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    WindowOptions::apply(*m_window);
    m_screen = new Main3ColumnScreen(m_scope.get());
    m_window->setContent(m_screen);

    // Another program rewrote the data file while this one ran: its version was kept beside ours.
    connect(&m_scope->notes(), &NoteProvider::dataFileConflict, this, [this](const QString& keptCopyPath) {
        if (!m_window)
            return;
        Toast toast;
        toast.text = m_scope->locale().dataFileConflictToast(QFileInfo(keptCopyPath).fileName());
        ToastHost::of(m_window)->showToast(std::move(toast));
    });

    // A file-sync tool brought another computer's version, now merged into what the window shows.
    connect(&m_scope->notes(), &NoteProvider::mergedFromOtherComputer, this,
            [this](int fromOther, int copies) {
                if (!m_window)
                    return;
                Toast toast;
                toast.text = m_scope->locale().mergedFromOtherComputerToast(fromOther, copies);
                toast.durationMs = 2 * Toast::defaultMs;
                ToastHost::of(m_window)->showToast(std::move(toast));
            });

    // The working directory cannot be written: the footer says the save failed, this says why.
    connect(&m_scope->notes(), &NoteProvider::dataFolderReadOnly, this, [this](const QString& dir) {
        if (!m_window)
            return;
        Toast toast;
        toast.text = m_scope->locale().dataFolderReadOnlyToast(QDir::toNativeSeparators(dir));
        toast.durationMs = 2 * Toast::defaultMs;
        ToastHost::of(m_window)->showToast(std::move(toast));
    });

    connect(m_window, &FramelessWindow::closing, this, &TamselNotesApp::flushPendingSaves);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // The user turned to something else (another program, a dialog): edits of a large database, which
        // may wait several seconds for their write, are written now.
        connect(app, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
            if (m_window && focused != m_window->windowHandle() && m_scope->hasNotes())
                m_scope->notes().writeEditsNow();
        });
        connect(app, &QCoreApplication::aboutToQuit, this, &TamselNotesApp::flushPendingSaves);
        // A desktop session that ends (log out, shut down) may never deliver a close to the window.
        connect(
            app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { flushPendingSaves(); },
            Qt::DirectConnection);
    }
}

TamselNotesApp::~TamselNotesApp() {
    flushPendingSaves();
    delete m_window.data();
}

FramelessWindow* TamselNotesApp::window() const {
    return m_window;
}

void TamselNotesApp::flushPendingSaves() {
    if (m_scope->hasNotes())
        m_scope->notes().flush();
}

void TamselNotesApp::applyTheme(bool animated) {
    const ThemeProvider& theme = m_scope->theme();
    const QRgb accent = theme.accentColor();
    // Both descriptions are built on every change; the mode picks the one in force.
    const TamselThemeData light = TamselTheme::getLightTheme(accent);
    const TamselThemeData dark = TamselTheme::getDarkTheme(accent);
    const TamselThemeData& chosen = theme.isDark() ? dark : light;
    if (QGuiApplication::palette() == chosen.toPalette())
        return; // a load that confirmed the mode already in force
    const auto change = [&chosen] { TamselTheme::apply(chosen); };
    if (animated && m_window)
        ThemeCrossFade::run(m_window, change);
    else
        change();
}
