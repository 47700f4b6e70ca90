#pragma once

#include <QString>

// The user's preferences outside the note database. The stored names are the lower camel case value
// names ("compactTitleOnly", "preview", "light", "ja").

enum class NoteCardStyle { detailed, compactTitleOnly };
enum class DefaultViewMode { edit, preview };
enum class ThemeMode { light, dark };
enum class AppLanguage { en, ja };

QString noteCardStyleName(NoteCardStyle style);
QString defaultViewModeName(DefaultViewMode mode);
QString themeModeName(ThemeMode mode);
QString appLanguageName(AppLanguage language);
