#pragma once

class AppScope;
class NoteEditorPanel;

// Gives the editor its rendered preview, its link dialog and its export dialog.
void installEditorPreviewHooks(NoteEditorPanel& panel, AppScope& scope);
