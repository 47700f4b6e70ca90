#pragma once

#include <QColor>
#include <QRgb>

// The greys, surfaces and borders every screen uses, in a light and a dark variant. Screens pick the
// variant by the brightness of the theme they draw with (TamselTheme::of(widget).palette()) and the colour
// by its role.
struct TamselPalette final {
    QRgb windowBackground;
    QRgb editorArea;
    QRgb panel;
    QRgb sidePanel; // folder sidebar, title bar, editor toolbar
    QRgb surface;
    QRgb optionTile;
    QRgb inputField;
    QRgb border; // every 1-pixel border and divider
    QRgb hoverBackground;
    QRgb textPrimary;
    QRgb textSecondary;
    QRgb textMuted;
    QRgb hintGrey;
    QRgb idleIcon;
    QRgb keyBadgeFill;
    QRgb keyBadgeBorder;

    static const TamselPalette& forBrightness(bool dark);
    static const TamselPalette& light();
    static const TamselPalette& dark();

    // Colours that stay the same in both themes.
    static constexpr QRgb successGreen = 0xFF10B981;
    static constexpr QRgb amber = 0xFFF59E0B;
    static constexpr QRgb destructiveRed = 0xFFFF5252;

    // `color` with its alpha replaced by `percent`/100.
    static QColor withOpacity(QRgb color, int percent);
};
