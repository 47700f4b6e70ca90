/*
 * Turns theme colours into Qt style sheets for push buttons and a dialog panel. make() picks one
 * of three style sheets by the look's kind, then adds the icon in a colour that shows on that
 * fill. stylePanel() fills in one sheet for a framed panel. Both write the colours into the sheet
 * as fixed text, so a change of brightness reaches a widget only when it is made or styled again.
 */
#include "widgets/shared/tool_dialog_buttons.h"

#include "theme/app_fonts.h"
#include "theme/color_blend.h"
#include "theme/tamsel_palette.h"

namespace ToolDialogButtons {

QPushButton* make(const ButtonLook& look, bool dark, QWidget* parent) {
    auto* button = new QPushButton(look.text, parent);
    button->setAccessibleName(look.text);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(AppFonts::inter(look.textSize, QFont::Medium));
    const TamselPalette& palette = TamselPalette::forBrightness(dark);
    // name() gives #rrggbb without the alpha, so the translucent hover colour below takes a
    // different route into the sheet.
    const QString accent = look.accent.name();
    QColor hover = look.accent;
    // Alpha 30 of 255 lays about 12% of the accent over whatever is behind the button.
    hover.setAlpha(30);
    const QString hoverRgba = color_blend::styleSheet(hover);
    const QString padding =
        QStringLiteral("padding: %1px %2px;").arg(look.verticalPadding).arg(look.horizontalPadding);
    QColor iconColor = look.accent;
    switch (look.kind) {
    case Kind::filled:
        // An accent icon would vanish on the accent fill, so it turns white like the text.
        iconColor = Qt::white;
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                             "border-radius: 6px; %2 } QPushButton:hover { background: %3; } "
                                             "QPushButton:focus { outline: none; border: 1px solid white; }")
                                  .arg(accent, padding, look.accent.lighter(112).name()));
        break;
    case Kind::outlined:
        button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid "
                                             "%2; border-radius: 6px; %3 } QPushButton:hover, QPushButton:focus "
                                             "{ background: %4; }")
                                  .arg(accent, QColor::fromRgba(palette.border).name(), padding, hoverRgba));
        break;
    case Kind::text:
        button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none; "
                                             "border-radius: 6px; %2 } QPushButton:hover, QPushButton:focus "
                                             "{ background: %3; }")
                                  .arg(accent, padding, hoverRgba));
        break;
    }
    if (look.icon) {
        button->setIcon(MaterialIcons::icon(*look.icon, look.iconSize, iconColor));
        button->setIconSize(QSize(look.iconSize, look.iconSize));
    }
    return button;
}

void stylePanel(QWidget* panel, bool dark, int radius) {
    const TamselPalette& palette = TamselPalette::forBrightness(dark);
    // The selector matches only a QFrame named dialogPanel, which keeps the border off child
    // widgets. The first arg() fills %1 and %2 and leaves %3 for the radius.
    panel->setStyleSheet(QStringLiteral("QFrame#dialogPanel { background-color: %1; border: 1px solid %2; "
                                        "border-radius: %3px; }")
                             .arg(QColor::fromRgba(palette.panel).name(), QColor::fromRgba(palette.border).name())
                             .arg(radius));
}

} // namespace ToolDialogButtons
