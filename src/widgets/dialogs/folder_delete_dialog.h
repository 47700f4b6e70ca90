#pragma once

#include "widgets/shared/modal_dialog.h"

class AppScope;
class Folder;

// Asks before a folder and all its notes go to the trash: Cancel changes nothing, Delete moves them.
class FolderDeleteDialog final : public ModalDialog {
    Q_OBJECT

public:
    FolderDeleteDialog(QWidget* anyWidgetInWindow, AppScope* scope, const Folder& folder);
    static FolderDeleteDialog* openFor(QWidget* anyWidgetInWindow, AppScope* scope, const Folder& folder);
};
