/*
 * Holds the light and the dark set of interface colours as two constants, each built on its first
 * request and then shared by reference, and derives translucent colours from single values.
 */
#include "theme/tamsel_palette.h"

const TamselPalette& TamselPalette::light() {
    // Designated initialisers have to follow the declaration order of the fields, so a new role
    // goes in at the same place here, in the dark set and in the struct.
    static const TamselPalette palette{
        .windowBackground = 0xFFF7F8FA,
        .editorArea = 0xFFFFFFFF,
        .panel = 0xFFFFFFFF,
        .sidePanel = 0xFFF0F1F5,
        .surface = 0xFFFFFFFF,
        .optionTile = 0xFFF7F8FA,
        .inputField = 0xFFFFFFFF,
        .border = 0xFFE2E4EA,
        .hoverBackground = 0xFFE5E7EB,
        .textPrimary = 0xFF111827,
        .textSecondary = 0xFF4B5563,
        .textMuted = 0xFF5A6270,
        .hintGrey = 0xFF9CA3AF,
        .idleIcon = 0xFF6B7280,
        .keyBadgeFill = 0xFFE2E4EA,
        .keyBadgeBorder = 0xFFCBD0DD,
    };
    return palette;
}

const TamselPalette& TamselPalette::dark() {
    static const TamselPalette palette{
        .windowBackground = 0xFF0E0F12,
        .editorArea = 0xFF0E0F12,
        .panel = 0xFF15161A,
        .sidePanel = 0xFF15161A,
        .surface = 0xFF1B1C22,
        .optionTile = 0xFF1C1D24,
        .inputField = 0xFF131418,
        .border = 0xFF262831,
        .hoverBackground = 0xFF262831,
        .textPrimary = 0xFFF3F4F6,
        .textSecondary = 0xFF9CA3AF,
        .textMuted = 0xFF8E96A4,
        .hintGrey = 0xFF6B7280,
        .idleIcon = 0xFF9CA3AF,
        .keyBadgeFill = 0xFF262831,
        .keyBadgeBorder = 0xFF333642,
    };
    return palette;
}

const TamselPalette& TamselPalette::forBrightness(bool dark) {
    return dark ? TamselPalette::dark() : TamselPalette::light();
}

QColor TamselPalette::withOpacity(QRgb color, int percent) {
    QColor c = QColor::fromRgba(color);
    // The alpha the colour came with is replaced, not multiplied: 0xFF111827 at 40 percent ends up
    // with alpha 0.4 * 255 = 102. `percent` has to lie between 0 and 100.
    c.setAlphaF(static_cast<float>(percent) / 100.0f);
    return c;
}
