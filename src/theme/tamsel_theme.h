#pragma once

#include "theme/tamsel_palette.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPalette>
#include <QRgb>
#include <QString>

class QWidget;

// An accent colour the user can pick, with its English display name (shown as it is in both languages).
struct ThemeOptionColor final {
    QString name;
    QRgb color;
};

struct TextStyle final {
    QFont font;
    QRgb color;
};

// One complete look: the colour scheme, the component styles and the type scale.
struct TamselThemeData final {
    bool dark = true;

    QRgb primary = 0;
    QRgb onPrimary = 0;
    QRgb secondary = 0;
    QRgb onSecondary = 0;
    QRgb error = 0;
    QRgb onError = 0;
    QRgb surface = 0;
    QRgb onSurface = 0;
    QRgb surfaceContainerHighest = 0;
    QRgb outline = 0;
    QRgb background = 0;
    QRgb onBackground = 0;
    QRgb windowBackground = 0;

    QRgb dividerColor = 0;
    int dividerThickness = 1;
    int dividerSpace = 1;

    QRgb cardColor = 0;
    int cardElevation = 0;
    int cardRadius = 8;
    QRgb cardBorder = 0;

    QRgb dialogBackground = 0;
    int dialogRadius = 10;
    QRgb dialogBorder = 0;

    // False: tooltips keep the toolkit's own look and the fields below are unused.
    bool styledTooltips = false;
    QRgb tooltipBackground = 0;
    QRgb tooltipBorder = 0;
    int tooltipRadius = 6;
    int tooltipTextSize = 12;
    QRgb tooltipText = 0;

    TextStyle titleLarge;
    TextStyle titleMedium;
    TextStyle bodyLarge;
    TextStyle bodyMedium; // the default style of plain text
    TextStyle bodySmall;

    // The toolkit palette that carries this theme to every widget. Its Window colour tells dark from
    // light and its Link colour is the accent (see TamselTheme::isDark and TamselTheme::accentOf).
    QPalette toPalette() const;
};

class TamselTheme final {
public:
    TamselTheme() = delete;

    static constexpr QRgb defaultAccent = 0xFF5E6AD2;

    // Pure: the same accent gives the same description.
    static TamselThemeData getLightTheme(QRgb accent);
    static TamselThemeData getDarkTheme(QRgb accent);

    // The twelve accents in display order.
    static const QList<ThemeOptionColor>& accentColors();

    // Makes `theme` the one in force for the whole application: widget style, palette, default font and
    // the tooltip look.
    static void apply(const TamselThemeData& theme);

    // The theme in force for a widget, read from its palette.
    static bool isDark(const QWidget* widget);
    static QColor accentOf(const QWidget* widget);
    static const TamselPalette& paletteOf(const QWidget* widget);
};
