#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// Writes a small Hunspell dictionary `name` into `directory`: the given words, UTF-8, with the letters to
// try for suggestions.
inline bool writeTestDictionary(const QString& directory, const QString& name, const QStringList& words) {
    QDir().mkpath(directory);
    QFile aff(directory + u'/' + name + QStringLiteral(".aff"));
    QFile dic(directory + u'/' + name + QStringLiteral(".dic"));
    if (!aff.open(QIODevice::WriteOnly) || !dic.open(QIODevice::WriteOnly))
        return false;
    aff.write("SET UTF-8\nTRY esianrtolcdugmphbyfvkwzESIANRTOLCDUGMPHBYFVKWZ'\n");
    dic.write(QByteArray::number(words.size()) + '\n' + words.join(u'\n').toUtf8() + '\n');
    return true;
}

// The words of the small English test dictionary.
inline QStringList testEnglishWords() {
    return {"hello", "world", "the", "quick", "brown", "fox",  "is",   "a",
            "here",  "see",   "and", "write", "words", "note", "this", "Hello"};
}
