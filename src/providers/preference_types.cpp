/*
 * Turns preference values into the names stored for them. Each function tests for one value and
 * gives the other's name otherwise, so a value added to an enum would be stored under that
 * fallback.
 */
#include "providers/preference_types.h"

QString noteCardStyleName(NoteCardStyle style) {
    return style == NoteCardStyle::compactTitleOnly ? QStringLiteral("compactTitleOnly")
                                                    : QStringLiteral("detailed");
}

QString defaultViewModeName(DefaultViewMode mode) {
    return mode == DefaultViewMode::preview ? QStringLiteral("preview") : QStringLiteral("edit");
}

QString themeModeName(ThemeMode mode) {
    return mode == ThemeMode::light ? QStringLiteral("light") : QStringLiteral("dark");
}

QString appLanguageName(AppLanguage language) {
    return language == AppLanguage::ja ? QStringLiteral("ja") : QStringLiteral("en");
}
