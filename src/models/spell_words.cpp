#include "models/spell_words.h"

namespace {

bool isCjk(QChar c) {
    switch (c.script()) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
        return true;
    default:
        // The prolonged sound mark and the fullwidth forms carry the common script.
        return (c.unicode() >= 0x3000 && c.unicode() <= 0x30FF) ||
               (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF);
    }
}

bool isWordLetter(QChar c) {
    return (c.isLetter() || c.isMark()) && !isCjk(c);
}

bool isApostrophe(QChar c) {
    return c == u'\'' || c == u'\u2019';
}

// A token (a run without spaces) that names something rather than being words: a web or mail address, a
// path, a tag.
bool isNameToken(QStringView token) {
    if (token.contains(u"://") || token.startsWith(u"www.", Qt::CaseInsensitive) || token.contains(u'@') ||
        token.contains(u'\\') || token.startsWith(u'/') || token.startsWith(u"~/"))
        return true;
    // "#tag", but not the marks of a heading ("#", "##").
    return token.size() > 1 && token[0] == u'#' && token[1] != u'#';
}

bool allCapitals(QStringView word) {
    for (const QChar c : word) {
        if (c.isLower())
            return false;
    }
    return true;
}

} // namespace

QList<WordSpan> spellCheckedWords(QStringView line, const QList<MarkdownSpan>& spans) {
    const int length = int(line.size());
    // Characters never checked: code and link targets.
    QList<bool> skipped(length, false);
    for (const MarkdownSpan& span : spans) {
        if (span.style != MarkdownStyle::inlineCode && span.style != MarkdownStyle::linkTarget &&
            span.style != MarkdownStyle::codeBlock && span.style != MarkdownStyle::fence)
            continue;
        for (int i = qMax(0, span.start); i < qMin(length, span.start + span.length); ++i)
            skipped[i] = true;
    }

    QList<WordSpan> words;
    int i = 0;
    while (i < length) {
        if (line[i].isSpace() || skipped[i]) {
            ++i;
            continue;
        }
        // A token ends at a space or where code or a link target begins.
        int tokenEnd = i;
        while (tokenEnd < length && !line[tokenEnd].isSpace() && !skipped[tokenEnd])
            ++tokenEnd;
        const QStringView token = line.sliced(i, tokenEnd - i);
        if (isNameToken(token)) {
            i = tokenEnd;
            continue;
        }
        // Words inside the token: letters, with apostrophes between letters.
        int w = i;
        while (w < tokenEnd) {
            if (!isWordLetter(line[w])) {
                ++w;
                continue;
            }
            const int start = w;
            while (w < tokenEnd && (isWordLetter(line[w]) ||
                                    (isApostrophe(line[w]) && w + 1 < tokenEnd && isWordLetter(line[w + 1]))))
                ++w;
            const QChar before = start > 0 ? line[start - 1] : QChar(u' ');
            const QChar after = w < length ? line[w] : QChar(u' ');
            const bool joined = before.isDigit() || before == u'_' || after.isDigit() || after == u'_' ||
                                before.isSurrogate() || after.isSurrogate();
            const QStringView word = line.sliced(start, w - start);
            if (!joined && word.size() > 1 && !allCapitals(word))
                words.append({start, w - start});
        }
        i = tokenEnd;
    }
    return words;
}
