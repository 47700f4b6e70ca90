/*
 * Checks the theme data, the shared palette, the fonts, the icon glyphs and the look that results
 * once a theme is applied. The first tests are pure: they build light and dark descriptions and
 * compare them with tables written out here. The later ones call apply(), which changes
 * application-wide state, then read the outcome back from widgets, the application's palette and
 * pixels drawn by its style. Nothing restores the earlier theme, so a test that depends on the
 * theme in force applies its own first. Fonts are loaded once before everything else, because the
 * typography and icon checks ask which font was really found.
 */
#include "theme/app_fonts.h"
#include "theme/material_icons.h"
#include "theme/tamsel_palette.h"
#include "theme/tamsel_theme.h"

#include <QApplication>
#include <QFontInfo>
#include <QPainter>
#include <QRawFont>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <QToolTip>
#include <QWidget>

#include <functional>
#include <memory>

using ThemeField = std::function<QRgb(const TamselThemeData&)>;
using PaletteField = QRgb TamselPalette::*;

// QTest::addColumn and QFETCH carry values by meta-type, so both table column types are declared
// here, before the test functions that use them.
Q_DECLARE_METATYPE(ThemeField)
Q_DECLARE_METATYPE(PaletteField)

class TamselThemeTest final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot once before the others, and a failure here keeps the test functions
    // from running.
    void initTestCase();

    // Qt Test pairs each test with its table by name: the slot ending in _data runs first, then
    // the test runs once per row. Renaming one of the pair without the other cuts the test off
    // from its rows.
    void themeColors_matchTable_data();
    void themeColors_matchTable();
    void sharedPalette_matchesTable_data();
    void sharedPalette_matchesTable();
    void typography_rolesUseInterWithTableSizesWeightsAndColors_data();
    void typography_rolesUseInterWithTableSizesWeightsAndColors();
    void accent_onlyRecolorsPrimary();
    void accentList_twelveInDisplayOrder();
    void tooltips_styledInDarkOnly();
    void scrollBars_slimHandleWithoutButtons();
    void apply_carriesBrightnessAndAccentToWidgets();
    void context_isTheWidgetsAskNotTheirPalette();
    void fonts_bundledInterAndIconsAreAvailable();
    void icons_everyNamedGlyphExistsInTheFont();
};

// Loads the fonts up front, so that a missing font is reported once here and not as a string of
// family and glyph mismatches further on.
void TamselThemeTest::initTestCase() {
    QVERIFY(AppFonts::ensureLoaded());
}

// Each row carries a small getter and the colour expected in the light and the dark theme. Colours
// are QRgb values laid out as AARRGGBB: 0xFF1B1C22 is opaque, with red 1B, green 1C and blue 22.
void TamselThemeTest::themeColors_matchTable_data() {
    QTest::addColumn<ThemeField>("field");
    QTest::addColumn<uint>("light");
    QTest::addColumn<uint>("dark");
    // Taking the getter as a ThemeField turns each row's lambda into the exact type of the column;
    // streaming the lambda itself would not match the type the column was declared with.
    const auto row = [](const char* name, ThemeField field, uint light, uint dark) {
        QTest::newRow(name) << field << light << dark;
    };
    row(
        "error", [](const TamselThemeData& t) { return t.error; }, 0xFFB00020, 0xFFCF6679);
    row(
        "surface", [](const TamselThemeData& t) { return t.surface; }, 0xFFFFFFFF, 0xFF1B1C22);
    row(
        "onSurface", [](const TamselThemeData& t) { return t.onSurface; }, 0xFF111827, 0xFFF3F4F6);
    row(
        "highestContainer", [](const TamselThemeData& t) { return t.surfaceContainerHighest; }, 0xFFF0F1F5,
        0xFF15161A);
    row(
        "outline", [](const TamselThemeData& t) { return t.outline; }, 0xFFE2E4EA, 0xFF262831);
    row(
        "windowBackground", [](const TamselThemeData& t) { return t.windowBackground; }, 0xFFF7F8FA,
        0xFF0E0F12);
    row(
        "dialog", [](const TamselThemeData& t) { return t.dialogBackground; }, 0xFFFFFFFF, 0xFF15161A);
    row(
        "dialogBorder", [](const TamselThemeData& t) { return t.dialogBorder; }, 0xFFE2E4EA, 0xFF262831);
}

// Runs one getter on both themes, built with the default accent. The checks on brightness and
// dialog radius below do not depend on the row and simply repeat with each one.
void TamselThemeTest::themeColors_matchTable() {
    QFETCH(ThemeField, field);
    QFETCH(uint, light);
    QFETCH(uint, dark);
    QCOMPARE(field(TamselTheme::getLightTheme(TamselTheme::defaultAccent)), light);
    QCOMPARE(field(TamselTheme::getDarkTheme(TamselTheme::defaultAccent)), dark);

    const TamselThemeData l = TamselTheme::getLightTheme(TamselTheme::defaultAccent);
    const TamselThemeData d = TamselTheme::getDarkTheme(TamselTheme::defaultAccent);
    QVERIFY(!l.dark);
    QVERIFY(d.dark);
    // Pointers avoid copying the two descriptions into the list; l and d are named locals that
    // outlive the loop.
    for (const TamselThemeData* t : {&l, &d})
        QCOMPARE(t->dialogRadius, 10);
}

// Rows name a palette field by pointer to member, so one test body can read whichever field the
// row chooses from either palette.
void TamselThemeTest::sharedPalette_matchesTable_data() {
    QTest::addColumn<PaletteField>("field");
    QTest::addColumn<uint>("light");
    QTest::addColumn<uint>("dark");
    QTest::newRow("window") << &TamselPalette::windowBackground << 0xFFF7F8FAu << 0xFF0E0F12u;
    // In the dark palette the editor shares the window's 0xFF0E0F12, while in the light one it is
    // white on an off-white window, so a change to one dark value has to consider both rows.
    QTest::newRow("editor") << &TamselPalette::editorArea << 0xFFFFFFFFu << 0xFF0E0F12u;
    QTest::newRow("panel") << &TamselPalette::panel << 0xFFFFFFFFu << 0xFF15161Au;
    QTest::newRow("sidePanel") << &TamselPalette::sidePanel << 0xFFF0F1F5u << 0xFF15161Au;
    QTest::newRow("surface") << &TamselPalette::surface << 0xFFFFFFFFu << 0xFF1B1C22u;
    QTest::newRow("optionTile") << &TamselPalette::optionTile << 0xFFF7F8FAu << 0xFF1C1D24u;
    QTest::newRow("inputField") << &TamselPalette::inputField << 0xFFFFFFFFu << 0xFF131418u;
    QTest::newRow("border") << &TamselPalette::border << 0xFFE2E4EAu << 0xFF262831u;
    QTest::newRow("hover") << &TamselPalette::hoverBackground << 0xFFE5E7EBu << 0xFF262831u;
    QTest::newRow("textPrimary") << &TamselPalette::textPrimary << 0xFF111827u << 0xFFF3F4F6u;
    QTest::newRow("textSecondary") << &TamselPalette::textSecondary << 0xFF4B5563u << 0xFF9CA3AFu;
    QTest::newRow("textMuted") << &TamselPalette::textMuted << 0xFF5A6270u << 0xFF8E96A4u;
    QTest::newRow("hint") << &TamselPalette::hintGrey << 0xFF9CA3AFu << 0xFF6B7280u;
    // The mirror image of the hint row: the same two greys with light and dark exchanged. Swapping
    // the columns by mistake would give the other field's values.
    QTest::newRow("idleIcon") << &TamselPalette::idleIcon << 0xFF6B7280u << 0xFF9CA3AFu;
    QTest::newRow("badgeFill") << &TamselPalette::keyBadgeFill << 0xFFE2E4EAu << 0xFF262831u;
    QTest::newRow("badgeBorder") << &TamselPalette::keyBadgeBorder << 0xFFCBD0DDu << 0xFF333642u;
}

void TamselThemeTest::sharedPalette_matchesTable() {
    QFETCH(PaletteField, field);
    QFETCH(uint, light);
    QFETCH(uint, dark);
    // Reads the row's field straight from each palette, then again through forBrightness(), where
    // true means dark. The second pair would catch a selector that answers the wrong palette even
    // when both palettes are right.
    QCOMPARE(TamselPalette::light().*field, light);
    QCOMPARE(TamselPalette::dark().*field, dark);
    QCOMPARE(TamselPalette::forBrightness(false).*field, light);
    QCOMPARE(TamselPalette::forBrightness(true).*field, dark);
}

void TamselThemeTest::typography_rolesUseInterWithTableSizesWeightsAndColors_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("weight");
    QTest::addColumn<uint>("light");
    QTest::addColumn<uint>("dark");
    // The row's name is only a label in the test's output. The text style examined is the one that
    // pick returns in the test body, so a row for another role needs a way to choose that role as
    // well.
    QTest::newRow("bodyMedium") << 13 << 400 << 0xFF4B5563u << 0xFF9CA3AFu;
}

void TamselThemeTest::typography_rolesUseInterWithTableSizesWeightsAndColors() {
    QFETCH(int, size);
    QFETCH(int, weight);
    QFETCH(uint, light);
    QFETCH(uint, dark);
    // The explicit reference return type matters: without it the lambda would return a copy, and
    // the loop below could not take the address of a temporary.
    const auto pick = [](const TamselThemeData& t) -> const TextStyle& { return t.bodyMedium; };
    // Both themes use an accent other than the default, so matching colours also show that this
    // text style does not take its colour from the accent.
    const TamselThemeData l = TamselTheme::getLightTheme(0xFF10B981);
    const TamselThemeData d = TamselTheme::getDarkTheme(0xFF10B981);
    for (const TextStyle* style : {&pick(l), &pick(d)}) {
        QCOMPARE(style->font.family(), QStringLiteral("Inter"));
        // The size must be set in pixels: QFont answers -1 here when it was set in points.
        QCOMPARE(style->font.pixelSize(), size);
        QCOMPARE(int(style->font.weight()), weight);
        // The font's own family is only what was asked for. QFontInfo tells which font was
        // matched, so a substitute used in place of Inter fails here although the check above
        // passed.
        QCOMPARE(QFontInfo(style->font).family(), QStringLiteral("Inter"));
    }
    QCOMPARE(pick(l).color, light);
    QCOMPARE(pick(d).color, dark);
}

// Builds each brightness with two accents and compares the results. The description must carry the
// accent unchanged, alpha included, and only the palette roles listed below may differ.
void TamselThemeTest::accent_onlyRecolorsPrimary() {
    for (bool dark : {false, true}) {
        const auto build = [dark](QRgb accent) {
            return dark ? TamselTheme::getDarkTheme(accent) : TamselTheme::getLightTheme(accent);
        };
        const TamselThemeData indigo = build(0xFF5E6AD2);
        const TamselThemeData other = build(0x80123456); // not in the list, with its own alpha
        QCOMPARE(indigo.primary, 0xFF5E6AD2u);
        QCOMPARE(other.primary, 0x80123456u);
        // The half-transparent accent must also survive the conversion to a QPalette: 0x80 in the
        // top byte has to come back as 0x80 and not as an opaque 0xFF.
        QCOMPARE(other.toPalette().color(QPalette::Link).rgba(), 0x80123456u);
        // Everything but the accent-derived roles is the same.
        QPalette a = indigo.toPalette();
        QPalette b = other.toPalette();
        // Painting the accent-derived roles the same black in both copies removes the permitted
        // differences, so the comparison after the loop covers what remains. A further role
        // derived from the accent has to be added to this list, or that comparison fails.
        for (auto role : {QPalette::Link, QPalette::LinkVisited, QPalette::Highlight}) {
            a.setColor(role, Qt::black);
            b.setColor(role, Qt::black);
        }
        QVERIFY(a == b);
        QCOMPARE(indigo.windowBackground, other.windowBackground);
        // Pure: the same accent gives the same description.
        QVERIFY(build(0xFF5E6AD2).toPalette() == indigo.toPalette());
    }
}

void TamselThemeTest::accentList_twelveInDisplayOrder() {
    const QList<ThemeOptionColor>& accents = TamselTheme::accentColors();
    const QList<QPair<QString, QRgb>> expected{
        {"Tamsel Indigo", 0xFF5E6AD2}, {"Emerald Green", 0xFF10B981},   {"Cyber Cyan", 0xFF06B6D4},
        {"Sunset Orange", 0xFFF97316}, {"Neon Purple", 0xFF8B5CF6},     {"Rose Pink", 0xFFF43F5E},
        {"Ruby Red", 0xFFEF4444},      {"Ocean Blue", 0xFF3B82F6},      {"Amber Gold", 0xFFF59E0B},
        {"Mint Teal", 0xFF14B8A6},     {"Electric Violet", 0xFF7C3AED}, {"Slate Mono", 0xFF64748B},
    };
    // The sizes are compared before the loop because QCOMPARE leaves the function when it fails,
    // which keeps accents[i] within bounds.
    QCOMPARE(accents.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        // Entries are compared by position, so reordering the accents fails as surely as renaming
        // or recolouring one.
        QCOMPARE(accents[i].name, expected[i].first);
        QCOMPARE(accents[i].color, expected[i].second);
    }
    // Ties the default to the head of the list, which the table above fixes at 0xFF5E6AD2.
    QCOMPARE(accents.first().color, TamselTheme::defaultAccent);
}

// Scroll bars: a handle as long as the visible share of the range, never shorter than a finger's width, no
// arrow buttons, and a click above or below the handle pages.
void TamselThemeTest::scrollBars_slimHandleWithoutButtons() {
    TamselTheme::apply(TamselTheme::getDarkTheme(TamselTheme::defaultAccent));
    QScrollBar bar(Qt::Vertical);
    // The width comes from the style's own size hint and the length is fixed at 400 pixels, the
    // figure on which the handle positions below are based.
    bar.resize(bar.sizeHint().width(), 400);
    QCOMPARE(bar.width(), 10);
    struct Case {
        int maximum, pageStep, value;
        QRect handle;
    };
    // The handle's length is 400 * pageStep / (maximum + pageStep), and its top is the free travel
    // times value / maximum. For the last case the length would be 400 * 10 / 100010, far below
    // one pixel, so the minimum of 28 applies; the travel is then 400 - 28 = 372, and half of it
    // is 186.
    const QList<Case> cases = {
        {300, 100, 0, QRect(0, 0, 10, 100)},       // a quarter of the range shows: a quarter of the length
        {300, 100, 300, QRect(0, 300, 10, 100)},   // at the end
        {100000, 10, 50000, QRect(0, 186, 10, 28)} // a long list: the shortest handle, in the middle
    };
    for (const Case& c : cases) {
        bar.setRange(0, c.maximum);
        bar.setPageStep(c.pageStep);
        bar.setValue(c.value);
        // The option is filled in by hand because QScrollBar's initStyleOption() is protected. The
        // range, page step and slider position must mirror the bar, since the style works the
        // handle out from the option.
        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar.minimum();
        option.maximum = bar.maximum();
        option.pageStep = bar.pageStep();
        option.sliderPosition = bar.sliderPosition();
        option.rect = bar.rect();
        QStyle* style = bar.style();
        QCOMPARE(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar), c.handle);
        // An empty rectangle for both line controls means that the style reserves no space for
        // arrow buttons, which is also why the handle may start at 0 and end at 400.
        QVERIFY(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, &bar).isEmpty());
        QVERIFY(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, &bar).isEmpty());
    }
    // A click below the handle pages down.
    bar.setRange(0, 300);
    bar.setPageStep(100);
    bar.setValue(0);
    // With value 0 the handle covers y 0 to 99, so y 350 lies in the groove below it. One page
    // step gives exactly 100, whereas a style that moved the handle to the click would land near
    // the end of the range.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(5, 350));
    // Polls for a while instead of checking once, so the value may also change through the event
    // loop.
    QTRY_COMPARE(bar.value(), 100);
}

// Checks the tooltip fields of both descriptions first, then draws a tooltip panel under each
// theme and samples its pixels.
void TamselThemeTest::tooltips_styledInDarkOnly() {
    const TamselThemeData dark = TamselTheme::getDarkTheme(TamselTheme::defaultAccent);
    const TamselThemeData light = TamselTheme::getLightTheme(TamselTheme::defaultAccent);
    QVERIFY(dark.styledTooltips);
    QCOMPARE(dark.tooltipBackground, 0xFF1B1C22u);
    QCOMPARE(dark.tooltipBorder, 0xFF262831u);
    QCOMPARE(dark.tooltipRadius, 6);
    QCOMPARE(dark.tooltipTextSize, 12);
    QCOMPARE(dark.tooltipText, 0xFFF3F4F6u);
    QVERIFY(!light.styledTooltips);

    // What a tooltip box looks like under each theme, drawn by the application's style.
    const auto drawTip = [] {
        QImage image(120, 40, QImage::Format_ARGB32_Premultiplied);
        // Starting from full transparency makes uncovered pixels recognisable: a corner that the
        // panel leaves out keeps alpha 0.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QStyleOption option;
        option.rect = image.rect();
        // The palette and the style are read when the lambda runs, so apply() has to come before
        // each call.
        option.palette = QApplication::palette();
        QApplication::style()->drawPrimitive(QStyle::PE_PanelTipLabel, &option, &painter);
        return image;
    };
    TamselTheme::apply(dark);
    QImage tip = drawTip();
    // In the 120 by 40 image, (60, 20) is the middle of the fill, (60, 0) lies on the top border
    // away from the corners, and (0, 0) is a corner itself.
    QCOMPARE(tip.pixelColor(60, 20).rgba(), 0xFF1B1C22u);
    QCOMPARE(tip.pixelColor(60, 0).rgba(), 0xFF262831u);
    QCOMPARE(tip.pixelColor(0, 0).alpha(), 0); // rounded corner
    QCOMPARE(QApplication::palette().color(QPalette::ToolTipText).rgba(), 0xFFF3F4F6u);
    QCOMPARE(QToolTip::font().pixelSize(), 12);

    // The dark theme is still in force at this point, so this also shows that applying a light
    // theme takes the dark tooltip colours back.
    TamselTheme::apply(light);
    tip = drawTip();
    // The toolkit's own tooltip: its colours and square corners.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    // Compared with a fresh Fusion style's palette and not with fixed numbers, so the expectation
    // follows the toolkit.
    QCOMPARE(QApplication::palette().color(QPalette::ToolTipBase),
             fusion->standardPalette().color(QPalette::ToolTipBase));
    QCOMPARE(QApplication::palette().color(QPalette::ToolTipText),
             fusion->standardPalette().color(QPalette::ToolTipText));
    QVERIFY(tip.pixelColor(0, 0).alpha() == 255);
}

// The widgets exist before either theme is applied and are never shown, so the checks prove that
// apply() reaches widgets already created, both through TamselTheme::of() and through their
// ordinary palette.
void TamselThemeTest::apply_carriesBrightnessAndAccentToWidgets() {
    QWidget parent;
    QWidget child(&parent);
    TamselTheme::apply(TamselTheme::getLightTheme(0xFFF97316));
    QVERIFY(!TamselTheme::of(&child).dark);
    QCOMPARE(TamselTheme::of(&child).accent().rgba(), 0xFFF97316u);
    // Compares addresses, not colours: the context must refer to the shared light palette itself,
    // so an equal copy would fail.
    QCOMPARE(&TamselTheme::of(&child).palette(), &TamselPalette::light());
    QCOMPARE(child.palette().color(QPalette::Window).rgba(), 0xFFF7F8FAu);
    // Plain text: body medium, 13 pixels in the secondary grey.
    QCOMPARE(QApplication::font().pixelSize(), 13);
    QCOMPARE(QApplication::font().family(), QStringLiteral("Inter"));
    QCOMPARE(child.palette().color(QPalette::WindowText).rgba(), 0xFF4B5563u);

    // Applies the opposite brightness and another accent over the same widgets, which would expose
    // anything left over from the first theme.
    TamselTheme::apply(TamselTheme::getDarkTheme(0xFF14B8A6));
    QVERIFY(TamselTheme::of(&child).dark);
    QCOMPARE(TamselTheme::of(&child).accent().rgba(), 0xFF14B8A6u);
    QCOMPARE(child.palette().color(QPalette::Window).rgba(), 0xFF0E0F12u);
    QCOMPARE(child.palette().color(QPalette::WindowText).rgba(), 0xFF9CA3AFu);
}

// A widget draws with the nearest theme context above it, else the application's theme; colours a widget
// sets in its own palette never flip dark and light for what is inside it.
void TamselThemeTest::context_isTheWidgetsAskNotTheirPalette() {
    TamselTheme::apply(TamselTheme::getDarkTheme(0xFF14B8A6));
    QWidget window;
    QWidget panel(&window);
    QWidget inner(&panel);
    // The panel gets a white window and a red link colour in the middle of a dark theme. Had of()
    // judged brightness or accent from the palette, the widget inside would now answer light and
    // red.
    QPalette white = panel.palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Link, Qt::red);
    panel.setPalette(white);
    QVERIFY(TamselTheme::of(&inner).dark);
    QCOMPARE(TamselTheme::of(&inner).accent().rgba(), 0xFF14B8A6u);
    // With no widget to start from, the answer is the application's current theme, and the very
    // same object.
    QCOMPARE(&TamselTheme::of(nullptr), &TamselTheme::current());

    TamselTheme::setContext(&panel, TamselTheme::getLightTheme(0xFFF97316));
    QVERIFY(!TamselTheme::of(&inner).dark);
    QCOMPARE(TamselTheme::of(&inner).accent().rgba(), 0xFFF97316u);
    // Setting a context also recolours the widgets inside: the inner widget shows the light
    // theme's background, not the plain white put on the panel earlier.
    QCOMPARE(inner.palette().color(QPalette::Window).rgba(), 0xFFF7F8FAu);
    // A context reaches downwards only; the panel's parent keeps the application's theme.
    QVERIFY(TamselTheme::of(&window).dark);

    // The application's theme changes; the subtree keeps its own until it is handed back.
    TamselTheme::apply(TamselTheme::getDarkTheme(0xFF3B82F6));
    QVERIFY(!TamselTheme::of(&inner).dark);
    QCOMPARE(TamselTheme::of(&window).accent().rgba(), 0xFF3B82F6u);
    // Once cleared, the subtree takes the theme in force now, with accent 0xFF3B82F6, and not the
    // 0xFF14B8A6 that applied when its context was set.
    TamselTheme::clearContext(&panel);
    QVERIFY(TamselTheme::of(&inner).dark);
    QCOMPARE(TamselTheme::of(&inner).accent().rgba(), 0xFF3B82F6u);
    QCOMPARE(inner.palette().color(QPalette::Window).rgba(), 0xFF0E0F12u);
}

void TamselThemeTest::fonts_bundledInterAndIconsAreAvailable() {
    for (int weight : {400, 500, 600, 700}) {
        const QFontInfo info(AppFonts::inter(13, weight));
        QCOMPARE(info.family(), QStringLiteral("Inter"));
        // The weight is read from the matched font as well, so a weight that resolves to a
        // different one is noticed even though the family is right.
        QCOMPARE(int(info.weight()), weight);
    }
    QCOMPARE(QFontInfo(MaterialIcons::font(16)).family(), QStringLiteral("Material Icons"));
}

void TamselThemeTest::icons_everyNamedGlyphExistsInTheFont() {
    // QRawFont looks at this one font without the fallback of ordinary text drawing, where another
    // font could supply a missing character and hide the gap.
    const QRawFont raw = QRawFont::fromFont(MaterialIcons::font(24));
    QVERIFY(raw.isValid());
    // The list is kept by hand, because C++ offers no plain way to walk an enumeration. A new icon
    // is checked only once it is added here.
    const QList<MaterialIcon> icons{
        MaterialIcon::appMark,
        MaterialIcon::visibility,
        MaterialIcon::visibilityOff,
        MaterialIcon::helpOutline,
        MaterialIcon::settings,
        MaterialIcon::minimize,
        MaterialIcon::cropSquare,
        MaterialIcon::filterNone,
        MaterialIcon::close,
        MaterialIcon::search,
        MaterialIcon::add,
        MaterialIcon::addCircleOutline,
        MaterialIcon::check,
        MaterialIcon::checkCircle,
        MaterialIcon::undo,
        MaterialIcon::sort,
        MaterialIcon::filterList,
        MaterialIcon::dragIndicator,
        MaterialIcon::expandMore,
        MaterialIcon::arrowForward,
        MaterialIcon::keyboardReturn,
        MaterialIcon::infoOutline,
        MaterialIcon::errorOutline,
        MaterialIcon::tag,
        MaterialIcon::highlight,
        MaterialIcon::swapHoriz,
        MaterialIcon::palette,
        MaterialIcon::menuBook,
        MaterialIcon::article,
        MaterialIcon::description,
        MaterialIcon::note,
        MaterialIcon::editNote,
        MaterialIcon::star,
        MaterialIcon::starOutline,
        MaterialIcon::pushPin,
        MaterialIcon::deleteIcon,
        MaterialIcon::deleteOutline,
        MaterialIcon::deleteForever,
        MaterialIcon::restore,
        MaterialIcon::contentCopy,
        MaterialIcon::copyAll,
        MaterialIcon::edit,
        MaterialIcon::lock,
        MaterialIcon::lockOpen,
        MaterialIcon::lockOutline,
        MaterialIcon::key,
        MaterialIcon::folder,
        MaterialIcon::folderOpen,
        MaterialIcon::folderSpecial,
        MaterialIcon::workOutline,
        MaterialIcon::lightbulbOutline,
        MaterialIcon::code,
        MaterialIcon::rocketLaunch,
        MaterialIcon::book,
        MaterialIcon::personOutline,
        MaterialIcon::formatBold,
        MaterialIcon::formatItalic,
        MaterialIcon::title,
        MaterialIcon::formatListBulleted,
        MaterialIcon::checkBox,
        MaterialIcon::checkBoxOutlineBlank,
        MaterialIcon::formatQuote,
        MaterialIcon::link,
        MaterialIcon::image,
        MaterialIcon::addPhotoAlternate,
        MaterialIcon::uploadFile,
        MaterialIcon::fileUpload,
        MaterialIcon::share,
        MaterialIcon::html,
        MaterialIcon::insertDriveFile,
        MaterialIcon::zoomIn,
        MaterialIcon::zoomOut,
        MaterialIcon::viewCompact,
        MaterialIcon::viewAgenda,
        MaterialIcon::viewHeadline,
        MaterialIcon::autoAwesomeMosaic,
        MaterialIcon::language,
        MaterialIcon::publicIcon,
        MaterialIcon::storage,
        MaterialIcon::usb,
        MaterialIcon::launch,
        MaterialIcon::openInNew,
        MaterialIcon::upload,
        MaterialIcon::download,
        MaterialIcon::darkMode,
        MaterialIcon::lightMode,
        MaterialIcon::archive,
    };
    for (MaterialIcon icon : icons) {
        // An enumerator's value is the character code of its glyph, so it converts directly to a
        // QChar; on failure the code is printed in hexadecimal to identify the icon.
        const auto code = static_cast<char16_t>(icon);
        QVERIFY2(raw.supportsCharacter(QChar(code)), qPrintable(QString::number(code, 16)));
    }
    // Drawn, a glyph leaves ink in the requested colour.
    const QImage image = MaterialIcons::pixmap(MaterialIcon::close, 24, QColor(0xFF, 0x52, 0x52)).toImage();
    // One fully opaque pixel with full red is enough, and the loops stop at the first. Smoothed
    // edge pixels are partly transparent and do not count.
    bool inked = false;
    for (int y = 0; y < image.height() && !inked; ++y)
        for (int x = 0; x < image.width() && !inked; ++x)
            inked = image.pixelColor(x, y).alpha() == 255 && image.pixelColor(x, y).red() == 0xFF;
    QVERIFY(inked);
}

// The application object must exist before any widget, font or style is used, and being declared
// first it is destroyed after the test object. The value returned by qExec becomes the exit code,
// which is zero when no test failed.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TamselThemeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tamsel_theme.moc"
