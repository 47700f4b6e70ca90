#pragma once

#include <QList>
#include <QStringList>

// Which lines two versions of a text do not share: the lines of `before` missing from `after` and the
// lines of `after` missing from `before`, by a longest common subsequence of whole lines (the lines both
// keep at their start and end are matched first). A middle too large for that (more than maxCells pairs
// of lines) is marked changed whole.
struct LineDiff final {
    QList<int> removed; // line numbers in `before`, ascending
    QList<int> added;   // line numbers in `after`, ascending

    static constexpr qint64 maxCells = qint64(4) << 20;
    static LineDiff of(const QStringList& before, const QStringList& after);
};
