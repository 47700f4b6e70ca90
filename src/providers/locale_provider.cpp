/*
 * Applies the saved interface language once it has been read, and lets a user's choice replace it,
 * announce itself and be written back; applying the saved value writes nothing.
 */
#include "providers/locale_provider.h"

LocaleProvider::LocaleProvider(StorageService storage, QObject* parent)
    : PreferenceStore(storage, parent), m_load(
                                            *this, [](StorageService& files) { return files.loadLanguage(); },
                                            [this](const std::optional<QString>& saved) {
                                                // Only the exact names "ja" and "en" count. With any
                                                // other text, or nothing saved, the language stays
                                                // as it is and no signal goes out.
                                                if (saved == QLatin1String("ja")) {
                                                    setCurrentLanguage(AppLanguage::ja);
                                                    emit changed();
                                                } else if (saved == QLatin1String("en")) {
                                                    setCurrentLanguage(AppLanguage::en);
                                                    emit changed();
                                                }
                                            }) {}

void LocaleProvider::setLanguage(AppLanguage language) {
    whenLoaded([this, language] {
        setCurrentLanguage(language);
        emit changed();
        // The name is fixed now, so a later change cannot alter what this queued write saves.
        write([name = appLanguageName(language)](StorageService& files) { return files.saveLanguage(name); });
    });
}
