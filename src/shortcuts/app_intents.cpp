/*
 * Turns key presses into application intents through one fixed table, which matchKeyBinding()
 * searches from the top for an exact match of key and modifiers.
 */
#include "shortcuts/app_intents.h"

const QList<KeyBinding>& appKeyBindings() {
    // Built on the first call and kept until the program ends, so the pointers matchKeyBinding()
    // returns stay valid.
    static const QList<KeyBinding> bindings{
        {QKeyCombination(Qt::ControlModifier, Qt::Key_K), OpenCommandPaletteIntent{}},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_N), CreateNoteIntent{}},
        {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_N), CreateFolderIntent{}},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_F), FocusSearchIntent{}},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_B), ToggleFocusModeIntent{}},
        {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_L), ToggleThemeIntent{}},
        {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F), ToggleFavoriteIntent{}},
        {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_P), TogglePinIntent{}},
        {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_D), DeleteNoteIntent{}},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Comma), OpenSettingsIntent{}},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Slash), ShowShortcutsHelpIntent{}},
        {QKeyCombination(Qt::NoModifier, Qt::Key_F1), ShowShortcutsHelpIntent{}},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_H), FindInNoteIntent{}},
    };
    return bindings;
}

const KeyBinding* matchKeyBinding(int key, Qt::KeyboardModifiers modifiers) {
    // Only these four count; the keypad flag and the like say nothing about what the user holds.
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    for (const KeyBinding& binding : appKeyBindings()) {
        // The modifiers must be equal, not merely included: Ctrl+Shift+N creates a folder and
        // never reaches the note binding, and Ctrl+Alt+K matches nothing. A keypad slash with Ctrl
        // still matches, as its keypad flag was masked out.
        if (binding.keys.key() == key && binding.keys.keyboardModifiers() == held)
            return &binding;
    }
    return nullptr;
}
