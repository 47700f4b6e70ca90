#pragma once

#include <QKeyCombination>
#include <QList>

#include <variant>

// The named actions the main window's keys stand for. Each intent carries nothing; it only names what the
// key combination asks for.
struct OpenCommandPaletteIntent final {};
struct CreateNoteIntent final {};
struct CreateFolderIntent final {};
struct FocusSearchIntent final {};
struct ToggleFocusModeIntent final {};
struct ToggleThemeIntent final {};
struct ToggleFavoriteIntent final {};
struct TogglePinIntent final {};
struct DeleteNoteIntent final {};
struct OpenSettingsIntent final {};
struct ShowShortcutsHelpIntent final {};
struct FindInNoteIntent final {};

using AppIntent =
    std::variant<OpenCommandPaletteIntent, CreateNoteIntent, CreateFolderIntent, FocusSearchIntent,
                 ToggleFocusModeIntent, ToggleThemeIntent, ToggleFavoriteIntent, TogglePinIntent,
                 DeleteNoteIntent, OpenSettingsIntent, ShowShortcutsHelpIntent, FindInNoteIntent>;

struct KeyBinding final {
    QKeyCombination keys;
    AppIntent intent;
};

// Every key combination of the main window, in declaration order. Ctrl means either Control key.
const QList<KeyBinding>& appKeyBindings();

// The binding a key press with these modifiers matches exactly (no extra modifier held), or none.
const KeyBinding* matchKeyBinding(int key, Qt::KeyboardModifiers modifiers);
