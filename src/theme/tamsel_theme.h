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

// One complete look: the colour scheme, the dialog and tooltip looks and the default text style.
struct TamselThemeData final {
    bool dark = true;

    QRgb primary = 0; // the accent
    QRgb error = 0;
    QRgb surface = 0;
    QRgb onSurface = 0;
    QRgb surfaceContainerHighest = 0;
    QRgb outline = 0;
    QRgb windowBackground = 0;

    // The panel of every modal dialog.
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

    TextStyle bodyMedium; // the default style of plain text

    QColor accent() const { return QColor::fromRgba(primary); }
    // The greys, surfaces and borders of this brightness.
    const TamselPalette& palette() const { return TamselPalette::forBrightness(dark); }

    // The toolkit palette that carries this theme to the widgets the toolkit draws itself (text fields,
    // scroll bars, selections). Screens that draw their own colours ask TamselTheme::of instead.
    QPalette toPalette() const;
};

class TamselTheme final {
public:
    TamselTheme() = delete;

    // The accent every start begins with, Tamsel Indigo: the one name for it in the interface (the theme
    // store in the core holds the same value; tamsel_theme.cpp checks that they agree).
    static constexpr QRgb defaultAccent = 0xFF5E6AD2;

    // Pure: the same accent gives the same description.
    static TamselThemeData getLightTheme(QRgb accent);
    static TamselThemeData getDarkTheme(QRgb accent);

    // The twelve accents in display order.
    static const QList<ThemeOptionColor>& accentColors();

    // Makes `theme` the one in force for the whole application: the theme TamselTheme::current answers,
    // widget style, palette, default font and the tooltip look.
    static void apply(const TamselThemeData& theme);

    // The application's theme in force: the last one applied. Before the first apply it is the light
    // theme with the default accent, matching the toolkit's own light palette.
    static const TamselThemeData& current();

    // The theme a widget draws with: the context set on the widget or its nearest ancestor that has one,
    // else the application's current theme. A widget's own palette never changes the answer.
    static const TamselThemeData& of(const QWidget* widget);

    // Gives `root` and everything inside it a theme of its own (its palette follows); clearContext hands
    // the subtree back to the application's theme.
    static void setContext(QWidget* root, const TamselThemeData& theme);
    static void clearContext(QWidget* root);
};
