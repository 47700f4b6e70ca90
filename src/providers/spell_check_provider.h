#pragma once

#include "providers/preference_types.h"
#include "services/storage_service.h"
#include "threading/result_mailbox.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QStringList>

#include <memory>

class SpellDictionary;

// The spell checker of the content field: the dictionary in use, the user's own words (kept in the word
// list file of the working directory, so they move and sync with the data) and the words ignored for this
// run.
//
// The dictionary follows a choice (SettingsProvider::spellCheckDictionary): the display language's where
// one is installed, English otherwise, a named one, or none. Dictionaries and the word list are read, and the
// word list written, on the file thread (after the other stores' work asked before); until a dictionary is
// in use every word counts as correct. Without any dictionary
// installed the checker stays inactive and nothing else changes.
class SpellCheckProvider final : public QObject {
    Q_OBJECT

public:
    explicit SpellCheckProvider(StorageService storage, QStringList directories = defaultDirectories(),
                                QObject* parent = nullptr);
    ~SpellCheckProvider() override;

    static QStringList defaultDirectories();

    // The names of the installed dictionaries.
    QStringList installedDictionaries() const { return m_installed; }
    // The dictionary `choice` stands for with `language` displayed, or empty for none.
    QString resolve(const QString& choice, AppLanguage language) const;
    // Loads the dictionary the choice stands for (nothing happens when it is the one in use or loading).
    void choose(const QString& choice, AppLanguage language);

    // The dictionary in use, or empty.
    QString activeDictionary() const;
    bool isActive() const { return bool(m_dictionary); }
    bool isMisspelled(QStringView word);
    // Up to five replacements, best first.
    QStringList suggestions(QStringView word) const;
    void addToDictionary(const QString& word);
    void ignore(const QString& word);
    QStringList personalWords() const { return m_words; }

    // The latest file task (a load or a write of the word list); tests wait for it.
    QFuture<void> lastFileTask() const { return m_lastTask; }

signals:
    // Another dictionary (or none) is in use: every word needs a new look.
    void dictionaryChanged();
    // `word` is no longer taken for misspelled.
    void wordAccepted(const QString& word);

private:
    struct Loaded;
    struct WordFile;
    void install(const std::shared_ptr<Loaded>& loaded, quint64 generation);
    // A new latest file task, finished by the task itself on the file thread.
    std::shared_ptr<QPromise<void>> startFileTask();

    StorageService m_storage;
    QStringList m_directories;
    QStringList m_installed;
    std::unique_ptr<SpellDictionary> m_dictionary;
    QString m_wanted;
    quint64 m_generation = 0;
    QStringList m_words;
    QSet<QString> m_ignored;
    // Answers for words already looked up with the dictionary in use.
    QHash<QString, bool> m_cache;
    // The word list as last changed here, and what of it was written.
    std::shared_ptr<WordFile> m_wordFile;
    QFuture<void> m_lastTask;
    // What the file thread hands back.
    ResultMailbox m_results;
};
