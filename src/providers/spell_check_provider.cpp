/*
 * Tells misspelled words from correct ones with one loaded dictionary, the user's own words and
 * the ignored words, behind a cache of answers. A choice is resolved to a name, loaded on the file
 * thread into a Loaded and handed back to install(), which puts it to use and merges the word
 * lists. An added word counts at once in memory, while the file thread saves the list through the
 * shared WordFile. The cache rests on the dictionary, the own words and the ignored words, so a
 * change to these must drop the answers it touches.
 */
#include "providers/spell_check_provider.h"

#include "services/spell_dictionary.h"

#include "threading/handover.h"

#include <QPointer>
#include <QPromise>

#include <mutex>

namespace {

// Lookups kept before the answers start again from nothing (a few megabytes).
constexpr qsizetype kCacheLimit = 200'000;
constexpr int kSuggestions = 5;

QString cleanWord(const QString& line) {
    return line.trimmed();
}

} // namespace

// A write takes the newest list when it runs: of several words added quickly, the file thread writes the
// list once.
struct SpellCheckProvider::WordFile {
    // Guards `words` and `version`, which addToDictionary() sets together and write() copies
    // together.
    std::mutex data;
    QStringList words;
    quint64 version = 0;
    // Touched on the file thread only.
    quint64 written = 0;

    // Copies under the lock and saves after releasing it, so adding a word does not wait for the
    // disk. Three words added before the first write runs give version 3: that write saves all
    // three, and the two queued behind it find `written` at 3 and return.
    void write(StorageService& storage) {
        QStringList latest;
        quint64 latestVersion = 0;
        {
            const std::lock_guard lock(data);
            latest = words;
            latestVersion = version;
        }
        if (latestVersion == written)
            return;
        storage.saveWordList(latest);
        written = latestVersion;
    }
};

// Filled by the load task, then emptied into the provider by install(). A null `dictionary` means
// none was chosen or the load gave none.
struct SpellCheckProvider::Loaded {
    std::unique_ptr<SpellDictionary> dictionary;
    QStringList words;
};

SpellCheckProvider::SpellCheckProvider(StorageService storage, QStringList directories, QObject* parent)
    : QObject(parent), m_storage(storage), m_directories(std::move(directories)),
      m_installed(SpellDictionary::installed(m_directories)), m_wordFile(std::make_shared<WordFile>()) {}

SpellCheckProvider::~SpellCheckProvider() {
    // A word added just before quitting reaches the file.
    m_storage.files().waitForIdle();
}

QStringList SpellCheckProvider::defaultDirectories() {
    return SpellDictionary::systemDirectories();
}

QString SpellCheckProvider::resolve(const QString& choice, AppLanguage language) const {
    if (choice == QLatin1String("off"))
        return QString();
    // A named dictionary that is not installed gives none; the fallback to English is for the
    // empty choice.
    if (!choice.isEmpty())
        return m_installed.contains(choice) ? choice : QString();
    // The display language's dictionary (its own country's first), else English, else none.
    const auto firstOf = [this](const QString& preferred, const QString& prefix) {
        if (m_installed.contains(preferred))
            return preferred;
        for (const QString& name : m_installed) {
            // The underscore keeps the match to whole language codes: "en" accepts "en" and
            // "en_GB", but not a longer code that merely begins with "en".
            if (name == prefix || name.startsWith(prefix + u'_'))
                return name;
        }
        return QString();
    };
    QString name =
        language == AppLanguage::ja ? firstOf(QStringLiteral("ja_JP"), QStringLiteral("ja")) : QString();
    if (name.isEmpty())
        name = firstOf(QStringLiteral("en_US"), QStringLiteral("en"));
    return name;
}

void SpellCheckProvider::choose(const QString& choice, AppLanguage language) {
    const QString name = resolve(choice, language);
    // Compared with the name last asked for, not the one in use, so repeating a choice while it
    // loads starts no second load.
    if (name == m_wanted)
        return;
    m_wanted = name;
    // Raised for an empty name too, so that a load still running cannot bring its dictionary back
    // after the checker was turned off.
    const quint64 generation = ++m_generation;
    if (name.isEmpty()) {
        install(std::make_shared<Loaded>(), generation);
        return;
    }
    auto loaded = std::make_shared<Loaded>();
    const std::shared_ptr<QPromise<void>> done = startFileTask();
    // On the file thread, the word list is read after the writes asked before.
    handoff::runThen(
        m_storage.files(), m_results,
        [loaded, name, directories = m_directories, storage = m_storage, done]() mutable {
            loaded->dictionary = SpellDictionary::load(name, directories);
            if (loaded->dictionary) {
                for (const QString& line : storage.loadWordList()) {
                    const QString word = cleanWord(line);
                    if (!word.isEmpty() && !loaded->words.contains(word)) {
                        loaded->words.append(word);
                        loaded->dictionary->addWord(word);
                    }
                }
            }
            // Finished even when no dictionary was loaded, or whoever waits on lastFileTask()
            // would wait on.
            done->finish();
        },
        [this, loaded, generation] { install(loaded, generation); });
}

// The promise is shared because a QPromise can only be moved, while the task and the caller both
// need to hold it.
std::shared_ptr<QPromise<void>> SpellCheckProvider::startFileTask() {
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    m_lastTask = done->future();
    return done;
}

void SpellCheckProvider::install(const std::shared_ptr<Loaded>& loaded, quint64 generation) {
    // A later choice was made while this one loaded.
    if (generation != m_generation)
        return;
    m_dictionary = std::move(loaded->dictionary);
    if (m_dictionary) {
        // Words added here whose write has not reached the file yet stay.
        for (const QString& word : std::as_const(m_words)) {
            if (!loaded->words.contains(word)) {
                loaded->words.append(word);
                m_dictionary->addWord(word);
            }
        }
        // The file's words come first, then those known only here. Without a dictionary m_words
        // stays as it was and is merged at the next load.
        m_words = loaded->words;
    }
    m_cache.clear();
    emit dictionaryChanged();
}

QString SpellCheckProvider::activeDictionary() const {
    return m_dictionary ? m_dictionary->name() : QString();
}

bool SpellCheckProvider::isMisspelled(QStringView word) {
    if (!m_dictionary)
        return false;
    const QString key = word.toString();
    const auto cached = m_cache.constFind(key);
    if (cached != m_cache.constEnd())
        return *cached;
    if (m_cache.size() >= kCacheLimit)
        m_cache.clear();
    // The ignored words are matched exactly, case included, and come before the dictionary's
    // answer.
    const bool misspelled = !m_ignored.contains(key) && !m_dictionary->isCorrect(word);
    m_cache.insert(key, misspelled);
    return misspelled;
}

QStringList SpellCheckProvider::suggestions(QStringView word) const {
    return m_dictionary ? m_dictionary->suggestions(word, kSuggestions) : QStringList();
}

void SpellCheckProvider::addToDictionary(const QString& word) {
    const QString clean = cleanWord(word);
    // A dictionary in use means install() has already merged the words read from the file into
    // m_words. Writing the whole list before that would replace the file with the new word alone.
    if (clean.isEmpty() || !m_dictionary || m_words.contains(clean))
        return;
    m_words.append(clean);
    m_dictionary->addWord(clean);
    m_cache.remove(clean);
    {
        const std::lock_guard lock(m_wordFile->data);
        m_wordFile->words = m_words;
        ++m_wordFile->version;
    }
    // The task holds its own storage copy and a share of the WordFile, so it does not reach into
    // the provider from the file thread.
    m_storage.files().start([storage = m_storage, file = m_wordFile, done = startFileTask()]() mutable {
        file->write(storage);
        done->finish();
    });
    emit wordAccepted(clean);
}

void SpellCheckProvider::ignore(const QString& word) {
    if (word.isEmpty() || m_ignored.contains(word))
        return;
    m_ignored.insert(word);
    m_cache.remove(word);
    emit wordAccepted(word);
}
