#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

class Hunspell;

// One Hunspell dictionary ("en_US": en_US.aff and en_US.dic in a dictionary directory), with the words
// added to it for this run. Not thread-safe: load it anywhere, then use it on one thread.
class SpellDictionary final {
public:
    // Where the system keeps its dictionaries.
    static QStringList systemDirectories();
    // The names of the dictionaries in `directories` with both files, sorted, each once.
    static QStringList installed(const QStringList& directories = systemDirectories());
    // The dictionary `name` from the first of `directories` that has it; null when none has it or its
    // encoding is unknown.
    static std::unique_ptr<SpellDictionary> load(const QString& name,
                                                 const QStringList& directories = systemDirectories());
    // A readable name of a dictionary, such as "English (United States)".
    static QString displayName(const QString& name);

    ~SpellDictionary();
    SpellDictionary(const SpellDictionary&) = delete;
    SpellDictionary& operator=(const SpellDictionary&) = delete;

    QString name() const { return m_name; }
    // Whether the dictionary knows `word`; a word it cannot encode is taken as known.
    bool isCorrect(QStringView word) const;
    // At most `limit` suggestions for a misspelled word, best first.
    QStringList suggestions(QStringView word, int limit = 5) const;
    // Accepts `word` from now on (for this run; the caller keeps the word list).
    void addWord(const QString& word);

private:
    SpellDictionary(QString name, std::unique_ptr<Hunspell> hunspell, bool utf8);
    bool encode(QStringView word, std::string& out) const;
    QString decode(const std::string& bytes) const;

    QString m_name;
    std::unique_ptr<Hunspell> m_hunspell;
    // Dictionaries in UTF-8 or ISO 8859-1; others are not loaded.
    bool m_utf8 = true;
};
