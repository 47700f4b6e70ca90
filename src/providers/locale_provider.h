#pragma once

#include "providers/locale_texts.h"
#include "providers/preference_store.h"

#include <QString>

// The interface language: the text table (locale_texts.h) and the store that reads and writes the choice.
//
// The saved language is read off the user-interface thread after construction; until it arrives the
// interface is English, and a change of language waits for it (PreferenceStore). Writes of the language file
// run one after another on the file thread.
class LocaleProvider final : public PreferenceStore, public LocaleTexts {
    Q_OBJECT

public:
    // Going, waits for writes still queued, so a change just before quitting is not lost.
    explicit LocaleProvider(StorageService storage, QObject* parent = nullptr);

    // Always notifies and saves, also when `language` is already current.
    void setLanguage(AppLanguage language);

private:
    Load m_load;
};
