/*
 * Registers the fonts compiled into the binary with Qt and builds the QFont values that text and
 * icons are drawn with. The QFont builders only name families and do not trigger the registration,
 * so ensureLoaded has to run before such a font is measured or drawn.
 */
#include "theme/app_fonts.h"

#include <QFontDatabase>
#include <QStringList>

// Q_INIT_RESOURCE declares a function of its own and cannot be used inside a namespace, which
// keeps this wrapper out of the anonymous one below.
static void initFontResources() {
    Q_INIT_RESOURCE(zeltrova_fonts);
}

namespace {

const QString kInter = QStringLiteral("Inter");
const QString kIcons = QStringLiteral("Material Icons");

bool registerFonts() {
    initFontResources();
    bool ok = true;
    for (const char* file : {"Inter-Regular.otf", "Inter-Medium.otf", "Inter-SemiBold.otf", "Inter-Bold.otf",
                             "MaterialIcons-Regular.ttf", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf",
                             "DejaVuSansMono-Oblique.ttf", "DejaVuSansMono-BoldOblique.ttf"}) {
        // The call stands left of && so that one failed file does not keep the later ones from
        // being registered. A negative id from any of the nine files makes the result false.
        ok = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/") + QLatin1String(file)) >= 0 && ok;
    }
    // Inter has no Japanese glyphs or emoji: name the fallbacks so Japanese text gets Japanese glyph
    // forms rather than whichever CJK face the system happens to list first.
    QFont::insertSubstitutions(kInter,
                               {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Color Emoji")});
    // The same for the content field's monospace face.
    QFont::insertSubstitutions(QStringLiteral("DejaVu Sans Mono"),
                               {QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("Noto Color Emoji")});
    return ok;
}

} // namespace

bool AppFonts::ensureLoaded() {
    // A failure is kept as well: later calls do not try again.
    static const bool loaded = registerFonts();
    return loaded;
}

QString AppFonts::interFamily() {
    return kInter;
}

QString AppFonts::iconFamily() {
    return kIcons;
}

QFont AppFonts::inter(int pixelSize, int weight) {
    QFont font(kInter);
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

QFont AppFonts::monospace(int pixelSize, int weight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Sans Mono"), font.family()});
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}
