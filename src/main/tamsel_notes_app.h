#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>

#include <memory>

class AppScope;
class FileDialogs;
class FramelessWindow;
class Main3ColumnScreen;
class PlatformPaths;
class StorageModeState;
class SystemOpener;

// The root object: it registers the stores, builds the window with the main screen as its content, and
// applies the light or dark theme with the store's accent colour, cross-fading on every change.
// Pending note edits are written before the window closes and before the application quits.
class TamselNotesApp final : public QObject {
    Q_OBJECT

public:
    // All pointers must outlive the root; `dialogs` and `opener` may be null where unused. The window is
    // built at once; the notes are loaded once `notesLoadAfter` has finished (at once by default).
    TamselNotesApp(StorageModeState* modeState, const PlatformPaths* paths, FileDialogs* dialogs,
                   SystemOpener* opener, QFuture<void> notesLoadAfter = {}, QObject* parent = nullptr);
    ~TamselNotesApp() override;

    AppScope& scope() const { return *m_scope; }
    FramelessWindow* window() const;
    Main3ColumnScreen* screen() const { return m_screen; }

    // Writes a debounced note save still pending. Safe to call more than once.
    void flushPendingSaves();

private:
    void applyTheme(bool animated);

    std::unique_ptr<AppScope> m_scope;
    QPointer<FramelessWindow> m_window;
    Main3ColumnScreen* m_screen = nullptr;
};
