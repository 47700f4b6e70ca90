#include "theme/tamsel_theme.h"

#include "theme/app_fonts.h"
#include "theme/tamsel_style.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>
#include <QWidget>

#include <memory>

namespace {

TextStyle style(int pixelSize, int weight, QRgb color) {
    return {AppFonts::inter(pixelSize, weight), color};
}

// Everything that does not depend on brightness-specific numbers of the table.
void applyTypography(TamselThemeData& t, const TamselPalette& p) {
    t.titleLarge = style(20, 600, p.textPrimary);
    t.titleMedium = style(15, 600, p.textPrimary);
    t.bodyLarge = style(14, 400, p.textPrimary);
    t.bodyMedium = style(13, 400, p.textSecondary);
    t.bodySmall = style(11, 400, p.textMuted);
}

} // namespace

TamselThemeData TamselTheme::getLightTheme(QRgb accent) {
    const TamselPalette& p = TamselPalette::light();
    TamselThemeData t;
    t.dark = false;
    t.primary = accent;
    t.onPrimary = 0xFFFFFFFF;
    t.secondary = 0xFF03DAC6;
    t.onSecondary = 0xFF000000;
    t.error = 0xFFB00020;
    t.onError = 0xFFFFFFFF;
    t.surface = 0xFFFFFFFF;
    t.onSurface = 0xFF111827;
    t.surfaceContainerHighest = 0xFFF0F1F5;
    t.outline = 0xFFE2E4EA;
    t.background = 0xFFFFFFFF;
    t.onBackground = 0xFF000000;
    t.windowBackground = 0xFFF7F8FA;
    t.dividerColor = 0xFFE2E4EA;
    t.cardColor = 0xFFFFFFFF;
    t.cardBorder = 0xFFE2E4EA;
    t.dialogBackground = 0xFFFFFFFF;
    t.dialogBorder = 0xFFE2E4EA;
    t.styledTooltips = false;
    applyTypography(t, p);
    return t;
}

TamselThemeData TamselTheme::getDarkTheme(QRgb accent) {
    const TamselPalette& p = TamselPalette::dark();
    TamselThemeData t;
    t.dark = true;
    t.primary = accent;
    t.onPrimary = 0xFF000000;
    t.secondary = 0xFF03DAC6;
    t.onSecondary = 0xFF000000;
    t.error = 0xFFCF6679;
    t.onError = 0xFF000000;
    t.surface = 0xFF1B1C22;
    t.onSurface = 0xFFF3F4F6;
    t.surfaceContainerHighest = 0xFF15161A;
    t.outline = 0xFF262831;
    t.background = 0xFF121212;
    t.onBackground = 0xFFFFFFFF;
    t.windowBackground = 0xFF0E0F12;
    t.dividerColor = 0xFF262831;
    t.cardColor = 0xFF1B1C22;
    t.cardBorder = 0xFF262831;
    t.dialogBackground = 0xFF15161A;
    t.dialogBorder = 0xFF262831;
    t.styledTooltips = true;
    t.tooltipBackground = 0xFF1B1C22;
    t.tooltipBorder = 0xFF262831;
    t.tooltipRadius = 6;
    t.tooltipTextSize = 12;
    t.tooltipText = 0xFFF3F4F6;
    applyTypography(t, p);
    return t;
}

const QList<ThemeOptionColor>& TamselTheme::accentColors() {
    static const QList<ThemeOptionColor> accents{
        {QStringLiteral("Tamsel Indigo"), 0xFF5E6AD2},   {QStringLiteral("Emerald Green"), 0xFF10B981},
        {QStringLiteral("Cyber Cyan"), 0xFF06B6D4},      {QStringLiteral("Sunset Orange"), 0xFFF97316},
        {QStringLiteral("Neon Purple"), 0xFF8B5CF6},     {QStringLiteral("Rose Pink"), 0xFFF43F5E},
        {QStringLiteral("Ruby Red"), 0xFFEF4444},        {QStringLiteral("Ocean Blue"), 0xFF3B82F6},
        {QStringLiteral("Amber Gold"), 0xFFF59E0B},      {QStringLiteral("Mint Teal"), 0xFF14B8A6},
        {QStringLiteral("Electric Violet"), 0xFF7C3AED}, {QStringLiteral("Slate Mono"), 0xFF64748B},
    };
    return accents;
}

QPalette TamselThemeData::toPalette() const {
    const TamselPalette& p = TamselPalette::forBrightness(dark);
    auto c = [](QRgb rgb) { return QColor::fromRgba(rgb); };
    QPalette pal;
    pal.setColor(QPalette::Window, c(windowBackground));
    pal.setColor(QPalette::WindowText, c(bodyMedium.color));
    pal.setColor(QPalette::Base, c(surface));
    pal.setColor(QPalette::AlternateBase, c(surfaceContainerHighest));
    pal.setColor(QPalette::Text, c(onSurface));
    pal.setColor(QPalette::Button, c(surface));
    pal.setColor(QPalette::ButtonText, c(onSurface));
    pal.setColor(QPalette::BrightText, c(error));
    pal.setColor(QPalette::PlaceholderText, c(p.hintGrey));
    // Text selection: the accent lightly over the text, which keeps its own colour.
    pal.setColor(QPalette::Highlight, TamselPalette::withOpacity(primary, 40));
    pal.setColor(QPalette::HighlightedText, c(onSurface));
    pal.setColor(QPalette::Link, c(primary));
    pal.setColor(QPalette::LinkVisited, c(primary));
    pal.setColor(QPalette::Light, c(dark ? p.keyBadgeBorder : 0xFFFFFFFF));
    pal.setColor(QPalette::Midlight, c(p.hoverBackground));
    pal.setColor(QPalette::Mid, c(outline));
    pal.setColor(QPalette::Dark, c(p.keyBadgeBorder));
    pal.setColor(QPalette::Shadow, QColor(0, 0, 0, dark ? 160 : 60));
    if (styledTooltips) {
        pal.setColor(QPalette::ToolTipBase, c(tooltipBackground));
        pal.setColor(QPalette::ToolTipText, c(tooltipText));
    } else {
        const QPalette standard =
            QApplication::style() ? QApplication::style()->standardPalette() : QPalette();
        pal.setColor(QPalette::ToolTipBase, standard.color(QPalette::ToolTipBase));
        pal.setColor(QPalette::ToolTipText, standard.color(QPalette::ToolTipText));
    }
    const QColor disabledText = c(p.hintGrey);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, disabledText);
    return pal;
}

void TamselTheme::apply(const TamselThemeData& theme) {
    AppFonts::ensureLoaded();
    auto* style = qobject_cast<TamselStyle*>(QApplication::style());
    if (!style) {
        style = new TamselStyle;
        QApplication::setStyle(style); // the application takes ownership
    }
    style->setTooltipLook(
        {theme.styledTooltips, theme.tooltipBackground, theme.tooltipBorder, theme.tooltipRadius});
    QApplication::setFont(theme.bodyMedium.font);
    QToolTip::setFont(theme.styledTooltips ? AppFonts::inter(theme.tooltipTextSize) : theme.bodyMedium.font);
    QApplication::setPalette(theme.toPalette());
    // The toolkit posts the change to every widget; deliver it now so the whole window is restyled
    // before anything reads its colours or paints again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationFontChange);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
}

bool TamselTheme::isDark(const QWidget* widget) {
    const QPalette pal = widget ? widget->palette() : QApplication::palette();
    return pal.color(QPalette::Window).lightnessF() < 0.5;
}

QColor TamselTheme::accentOf(const QWidget* widget) {
    const QPalette pal = widget ? widget->palette() : QApplication::palette();
    return pal.color(QPalette::Link);
}

const TamselPalette& TamselTheme::paletteOf(const QWidget* widget) {
    return TamselPalette::forBrightness(isDark(widget));
}
