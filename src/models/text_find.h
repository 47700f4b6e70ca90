#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Finding a search text in a note, as the editor's find bar does: every occurrence, left to right and not
// overlapping, optionally with the same case only and only as a whole word.

struct FindOptions final {
    bool matchCase = false;
    // The match is neither preceded nor followed by a letter, digit or underscore.
    bool wholeWord = false;
};

struct TextMatch final {
    int start = 0;
    int length = 0;

    int end() const { return start + length; }
    friend bool operator==(const TextMatch&, const TextMatch&) = default;
};

// Every occurrence of `needle` in `text`; none for an empty needle.
QList<TextMatch> findAllMatches(QStringView text, QStringView needle, FindOptions options);

// The index of the first match that starts at or after `position`, wrapping to the first; -1 when there are
// none. `matches` is ascending.
qsizetype matchAtOrAfter(const QList<TextMatch>& matches, int position);
// The index of the last match that ends at or before `position`, wrapping to the last; -1 when none.
qsizetype matchBefore(const QList<TextMatch>& matches, int position);
