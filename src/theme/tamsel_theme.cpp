/*
 * Builds the light and dark themes, puts one in force for the whole application and lets a widget
 * subtree carry a different one. apply stores the theme, then passes it on to the style, the fonts
 * and the application palette. Code that draws asks TamselTheme::of, which climbs from a widget to
 * the nearest ancestor with its own theme and otherwise falls back to the stored one. A subtree's
 * theme lives in a child object of its root, found through a dynamic property.
 */
#include "theme/tamsel_theme.h"

#include "providers/theme_provider.h"
#include "theme/app_fonts.h"
#include "theme/tamsel_colors.h"
#include "theme/tamsel_style.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>
#include <QWidget>

#include <memory>
#include <optional>

// Both constants are compile-time values, so changing only one of them stops the build.
static_assert(TamselTheme::defaultAccent == ThemeProvider::defaultAccentColor,
              "the interface starts with the accent the theme store starts with");

namespace {

TextStyle style(int pixelSize, int weight, QRgb color) {
    return {AppFonts::inter(pixelSize, weight), color};
}

// Both theme builders have to call this: toPalette takes the window text colour from bodyMedium,
// and apply takes the application font from it.
void applyTypography(TamselThemeData& t, const TamselPalette& p) {
    t.bodyMedium = style(13, 400, p.textSecondary);
}

constexpr char contextProperty[] = "tamselThemeContext";

// The theme a subtree carries, owned by the subtree's root.
class ThemeContext final : public QObject {
public:
    // The root as QObject parent deletes the context along with itself, so a subtree that is
    // destroyed needs no clearContext call.
    ThemeContext(const TamselThemeData& theme, QObject* parent) : QObject(parent), theme(theme) {}
    TamselThemeData theme;
};

// Empty until apply or current first fills it. The function-local static is created on first use,
// so it does not depend on the initialisation order of other globals.
std::optional<TamselThemeData>& applied() {
    static std::optional<TamselThemeData> theme;
    return theme;
}

} // namespace

TamselThemeData TamselTheme::getLightTheme(QRgb accent) {
    const TamselPalette& p = TamselPalette::light();
    TamselThemeData t;
    t.dark = false;
    t.primary = accent;
    t.error = TamselColors::errorText.light;
    t.surface = 0xFFFFFFFF;
    t.onSurface = 0xFF111827;
    t.surfaceContainerHighest = 0xFFF0F1F5;
    t.outline = 0xFFE2E4EA;
    t.windowBackground = 0xFFF7F8FA;
    t.dialogBackground = 0xFFFFFFFF;
    t.dialogBorder = 0xFFE2E4EA;
    // The tooltip colours, radius and text size are left unset here, since the style and the
    // tooltip font choice disregard them while this is false.
    t.styledTooltips = false;
    applyTypography(t, p);
    return t;
}

TamselThemeData TamselTheme::getDarkTheme(QRgb accent) {
    const TamselPalette& p = TamselPalette::dark();
    TamselThemeData t;
    t.dark = true;
    t.primary = accent;
    t.error = TamselColors::errorText.dark;
    t.surface = 0xFF1B1C22;
    t.onSurface = 0xFFF3F4F6;
    t.surfaceContainerHighest = 0xFF15161A;
    t.outline = 0xFF262831;
    t.windowBackground = 0xFF0E0F12;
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
        {QStringLiteral("Tamsel Indigo"), TamselTheme::defaultAccent},   {QStringLiteral("Emerald Green"), 0xFF10B981},
        {QStringLiteral("Cyber Cyan"), 0xFF06B6D4},      {QStringLiteral("Sunset Orange"), 0xFFF97316},
        {QStringLiteral("Neon Purple"), 0xFF8B5CF6},     {QStringLiteral("Rose Pink"), 0xFFF43F5E},
        {QStringLiteral("Ruby Red"), 0xFFEF4444},        {QStringLiteral("Ocean Blue"), 0xFF3B82F6},
        {QStringLiteral("Amber Gold"), 0xFFF59E0B},      {QStringLiteral("Mint Teal"), 0xFF14B8A6},
        {QStringLiteral("Electric Violet"), 0xFF7C3AED}, {QStringLiteral("Slate Mono"), 0xFF64748B},
    };
    return accents;
}

// Translates the theme into Qt's colour roles, so that widgets which know nothing of the theme
// still draw in its colours. Roles without a field in the theme come from the TamselPalette of the
// same brightness.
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
        // The tooltip roles are set in this branch too, so that a light theme applied after a dark
        // one does not keep the dark tooltip colours.
        const QPalette standard =
            QApplication::style() ? QApplication::style()->standardPalette() : QPalette();
        pal.setColor(QPalette::ToolTipBase, standard.color(QPalette::ToolTipBase));
        pal.setColor(QPalette::ToolTipText, standard.color(QPalette::ToolTipText));
    }
    const QColor disabledText = c(p.hintGrey);
    // This has to come after the calls above: setColor without a group writes the role for all
    // groups and would overwrite the disabled colours.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, disabledText);
    return pal;
}

// The order matters. The bundled fonts are registered before a font is set, and the theme is
// stored and the style's tooltip look updated before the font and palette changes go out, so a
// widget that reacts to them by asking for the current theme already gets the new one.
void TamselTheme::apply(const TamselThemeData& theme) {
    AppFonts::ensureLoaded();
    applied() = theme;
    auto* style = qobject_cast<TamselStyle*>(QApplication::style());
    // Reached when the application runs with another style, as on the first call. Later calls find
    // the TamselStyle in place and only change its tooltip look.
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

// Before the first apply this stores the light theme with the default accent, but sets no palette,
// font or style. The reference stays valid for the whole run, yet its contents change with the
// next apply, so a caller that wants to keep a theme has to copy it.
const TamselThemeData& TamselTheme::current() {
    std::optional<TamselThemeData>& theme = applied();
    if (!theme)
        theme = getLightTheme(defaultAccent);
    return *theme;
}

const TamselThemeData& TamselTheme::of(const QWidget* widget) {
    // The nearest context wins, so a themed panel inside a themed window uses its own. The walk
    // follows parents across window borders, so a dialog with a parent widget takes its parent's
    // theme. A null widget skips the loop and gets the current theme.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant context = w->property(contextProperty);
        // ThemeContext has no Q_OBJECT macro, so it is recognised by dynamic_cast instead of
        // qobject_cast.
        if (context.isValid())
            if (auto* found = dynamic_cast<ThemeContext*>(context.value<QObject*>()))
                return found->theme;
    }
    return current();
}

void TamselTheme::setContext(QWidget* root, const TamselThemeData& theme) {
    // Without this the previous context would stay behind as an unused child until the root is
    // destroyed. It also ends the life of any reference that of() returned from that context.
    clearContext(root);
    root->setProperty(contextProperty, QVariant::fromValue<QObject*>(new ThemeContext(theme, root)));
    // Qt passes the palette down to child widgets. Fonts and the tooltip look are application-wide
    // and stay as they are.
    root->setPalette(theme.toPalette());
}

void TamselTheme::clearContext(QWidget* root) {
    const QVariant context = root->property(contextProperty);
    // A root without a context keeps its palette, even one that was set elsewhere.
    if (!context.isValid())
        return;
    // An invalid QVariant removes the dynamic property. This comes before the delete so that the
    // property never holds a dangling pointer; the local copy still has the address.
    root->setProperty(contextProperty, QVariant());
    delete context.value<QObject*>();
    // An empty palette makes the root inherit its colours from its parent or the application
    // again.
    root->setPalette(QPalette());
}
