/*
 * Lists the matches of a search text and steps through that list from a position. findAllMatches
 * emits matches in ascending order without overlap, so both their starts and their ends are
 * sorted; the two lookups depend on this for their binary searches.
 */
#include "models/text_find.h"

#include <algorithm>

namespace {

bool isWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c.isMark();
}

// A surrogate pair counts as the character it encodes.
bool wordCharacterBefore(QStringView text, qsizetype position) {
    if (position <= 0)
        return false;
    const QChar c = text[position - 1];
    if (c.isLowSurrogate() && position >= 2 && text[position - 2].isHighSurrogate())
        return QChar::isLetterOrNumber(QChar::surrogateToUcs4(text[position - 2], c));
    return isWordCharacter(c);
}

bool wordCharacterAt(QStringView text, qsizetype position) {
    if (position >= text.size())
        return false;
    const QChar c = text[position];
    if (c.isHighSurrogate() && position + 1 < text.size() && text[position + 1].isLowSurrogate())
        return QChar::isLetterOrNumber(QChar::surrogateToUcs4(c, text[position + 1]));
    return isWordCharacter(c);
}

} // namespace

QList<TextMatch> findAllMatches(QStringView text, QStringView needle, FindOptions options) {
    QList<TextMatch> matches;
    if (needle.isEmpty())
        return matches;
    const Qt::CaseSensitivity sensitivity = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int length = int(needle.size());
    qsizetype from = 0;
    // A needle longer than the text makes the limit negative, so the loop does not run.
    while (from <= text.size() - length) {
        const qsizetype found = text.indexOf(needle, from, sensitivity);
        if (found < 0)
            break;
        if (options.wholeWord &&
            (wordCharacterBefore(text, found) || wordCharacterAt(text, found + length))) {
            // Moves one character, not a whole match, since a good match may overlap the rejected
            // one: searching "a a" in "xa a a" rejects position 1 and accepts position 3.
            from = found + 1;
            continue;
        }
        matches.append({int(found), length});
        from = found + length;
    }
    return matches;
}

qsizetype matchAtOrAfter(const QList<TextMatch>& matches, int position) {
    if (matches.isEmpty())
        return -1;
    const auto it = std::lower_bound(matches.begin(), matches.end(), position,
                                     [](const TextMatch& match, int p) { return match.start < p; });
    return it == matches.end() ? 0 : it - matches.begin();
}

qsizetype matchBefore(const QList<TextMatch>& matches, int position) {
    if (matches.isEmpty())
        return -1;
    // Finds the first match ending after `position`, then takes the one before it. With ends 3 and
    // 8, position 5 gives index 0, and position 2 wraps to index 1.
    const auto it = std::upper_bound(matches.begin(), matches.end(), position,
                                     [](int p, const TextMatch& match) { return p < match.end(); });
    return it == matches.begin() ? matches.size() - 1 : (it - matches.begin()) - 1;
}
