/*
 * Finds Hunspell dictionaries on disk, loads one and checks words against it. A dictionary counts
 * only as a readable .aff and .dic pair, both when listing and when loading. Loading fixes the
 * encoding for the object's lifetime: each word passes through encode() before Hunspell sees it,
 * and suggestions come back through decode(). A word that cannot be encoded never reaches
 * Hunspell.
 */
#include "services/spell_dictionary.h"

#include <hunspell.hxx>

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

QString pathIn(const QString& directory, const QString& name, const char* extension) {
    return directory + QLatin1Char('/') + name + QLatin1String(extension);
}

} // namespace

QStringList SpellDictionary::systemDirectories() {
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell/dicts")};
}

QStringList SpellDictionary::installed(const QStringList& directories) {
    QStringList names;
    for (const QString& directory : directories) {
        const QStringList files =
            QDir(directory).entryList({QStringLiteral("*.dic")}, QDir::Files | QDir::Readable);
        for (const QString& file : files) {
            // Drops the four characters of ".dic": "en_US.dic" gives "en_US".
            const QString name = file.chopped(4);
            // Hyphenation and thesaurus files share the extension.
            if (name.startsWith(QLatin1String("hyph_")) || name.startsWith(QLatin1String("th_")))
                continue;
            // A name found in two directories is listed once; load() then takes it from the
            // earlier one.
            if (QFileInfo(pathIn(directory, name, ".aff")).isReadable() && !names.contains(name))
                names.append(name);
        }
    }
    names.sort();
    return names;
}

std::unique_ptr<SpellDictionary> SpellDictionary::load(const QString& name, const QStringList& directories) {
    for (const QString& directory : directories) {
        const QString aff = pathIn(directory, name, ".aff");
        const QString dic = pathIn(directory, name, ".dic");
        if (!QFileInfo(aff).isReadable() || !QFileInfo(dic).isReadable())
            continue;
        auto hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(),
                                                   QFile::encodeName(dic).constData());
        const QString encoding = QString::fromStdString(hunspell->get_dict_encoding()).toUpper();
        const bool utf8 = encoding == QLatin1String("UTF-8");
        // An unsupported encoding ends the search: a pair of the same name in a later directory is
        // not tried.
        if (!utf8 && encoding != QLatin1String("ISO8859-1") && encoding != QLatin1String("ISO-8859-1"))
            return nullptr;
        // The constructor is private, so std::make_unique could not call it.
        return std::unique_ptr<SpellDictionary>(new SpellDictionary(name, std::move(hunspell), utf8));
    }
    return nullptr;
}

QString SpellDictionary::displayName(const QString& name) {
    const QLocale locale(name);
    // QLocale falls back to the C locale for a name it cannot parse, so the raw name is shown.
    if (locale.language() == QLocale::C)
        return name;
    QString shown = QLocale::languageToString(locale.language());
    // QLocale fills in a default territory for a bare "de"; it is shown only when the name itself
    // has one.
    if (name.contains(u'_'))
        shown += QStringLiteral(" (%1)").arg(QLocale::territoryToString(locale.territory()));
    return shown;
}

SpellDictionary::SpellDictionary(QString name, std::unique_ptr<Hunspell> hunspell, bool utf8)
    : m_name(std::move(name)), m_hunspell(std::move(hunspell)), m_utf8(utf8) {}

// Defined here because the header only declares Hunspell, and unique_ptr needs the complete type
// to delete it.
SpellDictionary::~SpellDictionary() = default;

bool SpellDictionary::encode(QStringView word, std::string& out) const {
    if (m_utf8) {
        out = word.toUtf8().toStdString();
        return true;
    }
    for (const QChar c : word) {
        // Latin-1 ends at U+00FF: "é" (U+00E9) becomes one byte, while "€" (U+20AC) is refused
        // rather than replaced by another character.
        if (c.unicode() > 0xFF)
            return false;
    }
    out = word.toLatin1().toStdString();
    return true;
}

QString SpellDictionary::decode(const std::string& bytes) const {
    return m_utf8 ? QString::fromStdString(bytes)
                  : QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

bool SpellDictionary::isCorrect(QStringView word) const {
    std::string bytes;
    if (!encode(word, bytes))
        return true;
    return m_hunspell->spell(bytes);
}

QStringList SpellDictionary::suggestions(QStringView word, int limit) const {
    std::string bytes;
    QStringList result;
    if (!encode(word, bytes))
        return result;
    for (const std::string& suggestion : m_hunspell->suggest(bytes)) {
        // Checked before appending, so a limit of 0 gives an empty list.
        if (result.size() >= limit)
            break;
        result.append(decode(suggestion));
    }
    return result;
}

void SpellDictionary::addWord(const QString& word) {
    std::string bytes;
    // A word that cannot be encoded is skipped; isCorrect() accepts it anyway.
    if (encode(word, bytes))
        m_hunspell->add(bytes);
}
