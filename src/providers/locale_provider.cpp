#include "providers/locale_provider.h"

LocaleProvider::LocaleProvider(StorageService storage, QObject* parent) : PreferenceStore(storage, parent) {
    startLoad([](StorageService& files) { return files.loadLanguage(); },
              [this](const std::optional<QString>& saved) {
                  if (saved == QLatin1String("ja")) {
                      m_language = AppLanguage::ja;
                      emit changed();
                  } else if (saved == QLatin1String("en")) {
                      m_language = AppLanguage::en;
                      emit changed();
                  }
              });
}

LocaleProvider::~LocaleProvider() {
    finishFileWork();
}

void LocaleProvider::setLanguage(AppLanguage language) {
    whenLoaded([this, language] {
        m_language = language;
        emit changed();
        write([name = appLanguageName(language)](StorageService& files) { return files.saveLanguage(name); });
    });
}
