#include "providers/locale_provider.h"

#include "providers/preference_tasks.h"

LocaleProvider::LocaleProvider(StorageService storage, QObject* parent)
    : QObject(parent), m_storage(storage), m_lastWrite(QtFuture::makeReadyFuture(true)) {
    m_writer.setMaxThreadCount(1);
    loadSavedLanguage();
}

LocaleProvider::~LocaleProvider() {
    m_writer.waitForDone();
}

void LocaleProvider::loadSavedLanguage() {
    // The load runs on the writer thread ahead of any write, so it reads what an earlier run saved; its
    // outcome still applies when the user picked a language before it arrived.
    preferences::runThen(
        &m_writer, this, [storage = m_storage]() mutable { return storage.loadLanguage(); },
        [this](const std::optional<QString>& saved) {
            m_loaded = true;
            if (saved == QLatin1String("ja")) {
                m_language = AppLanguage::ja;
                emit changed();
            } else if (saved == QLatin1String("en")) {
                m_language = AppLanguage::en;
                emit changed();
            }
            emit loaded();
        });
}

void LocaleProvider::setLanguage(AppLanguage language) {
    m_language = language;
    emit changed();
    m_lastWrite = preferences::runThen(
        &m_writer, this,
        [storage = m_storage, name = appLanguageName(language)]() mutable {
            return storage.saveLanguage(name);
        },
        [this](bool ok) { emit written(ok); });
}
