#pragma once

#include <QColor>
#include <QRgb>

// One purpose's colour in the light and the dark theme.
struct ThemedColor final {
    QRgb light;
    QRgb dark;

    constexpr QRgb in(bool isDark) const { return isDark ? dark : light; }
    QColor color(bool isDark) const { return QColor::fromRgba(in(isDark)); }
};

// The named colours of the screens that are not roles of the shared palette (TamselPalette): each used for
// one purpose, on one screen or a few.
namespace TamselColors {

// Text and fills that change with the theme.
inline constexpr ThemedColor strongText{0xFF111827, 0xFFFFFFFF};      // selected titles and labels
inline constexpr ThemedColor descriptionText{0xFF6B7280, 0xFF9CA3AF}; // a choice's explanation
inline constexpr ThemedColor restCard{0xFFF7F8FA, 0xFF1B1C22};        // a card or result at rest
inline constexpr ThemedColor raisedFill{0xFFF0F1F5, 0xFF262831};      // a picked tile, a counter pill
inline constexpr ThemedColor menuFill{0xFFFFFFFF, 0xFF262831};        // the folder menu's box
inline constexpr ThemedColor trackFill{0xFFF0F1F5, 0xFF1C1D24};       // the segmented control's track
inline constexpr ThemedColor pathField{0xFFF3F4F6, 0xFF181A20};       // the data folder's path box
inline constexpr ThemedColor confirmPanel{0xFFFFFFFF, 0xFF1E2028};    // the storage switch question
inline constexpr ThemedColor errorText{0xFFB00020, 0xFFCF6679};       // field errors, the theme's error
inline constexpr ThemedColor spellingMark{0xFFD93025, 0xFFFF6B6B};    // the wavy line under a misspelling
inline constexpr ThemedColor searchMatch{0xFFFDE047, 0xFFB45309};     // a search hit in a card
inline constexpr ThemedColor codeText{0xFFC0265A, 0xFFF0A3B8};        // inline code in the editor
inline constexpr ThemedColor codeBackground{0xFFF0F1F5, 0xFF1B1C22};  // behind inline code in the editor
inline constexpr ThemedColor previewText{0xFF1F2937, 0xFFE5E7EB};     // the preview's body text
inline constexpr ThemedColor toastFill{0xFF111827, 0xFF262831};
inline constexpr ThemedColor toastText{0xFFFFFFFF, 0xFFF3F4F6};
inline constexpr ThemedColor trashTitle{0xFFB91C1C, 0xFFFCA5A5};      // the trash banner's title

// The same in both themes.
inline constexpr QRgb white = 0xFFFFFFFF;
inline constexpr QRgb mutedGrey = 0xFF9CA3AF;  // help card texts, image placeholders
inline constexpr QRgb slateGrey = 0xFF6B7280;  // an unprotected folder's row, the palette's arrow
inline constexpr QRgb starAmber = 0xFFFFC107;  // favourite stars in the palette, folder locks
inline constexpr QRgb failureRed = 0xFFEF4444; // a failed save, the trash banner, delete forever
inline constexpr QRgb restoreGreenHover = 0xFF0EA371;

} // namespace TamselColors
