#pragma once

#include "theme/material_icons.h"

#include <QColor>
#include <QPushButton>

#include <optional>

// The push buttons of the link, image and export dialogs, drawn in the theme in force when made.
namespace ToolDialogButtons {

enum class Kind {
    filled,   // accent fill, white text
    outlined, // 1-pixel border, accent text
    text,     // no border, accent text
};

struct ButtonLook {
    Kind kind = Kind::text;
    QString text;
    std::optional<MaterialIcon> icon;
    int iconSize = 14;
    int textSize = 12;
    int horizontalPadding = 12;
    int verticalPadding = 8;
    QColor accent;
};

// The button's accessible name is its text.
QPushButton* make(const ButtonLook& look, bool dark, QWidget* parent);

// The panel look: fill, 1-pixel border and corner radius, for the theme in force.
void stylePanel(QWidget* panel, bool dark, int radius);

} // namespace ToolDialogButtons
