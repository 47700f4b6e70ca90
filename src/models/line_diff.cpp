/*
 * Compares two lists of lines by cutting off their common start and end, filling a table of common
 * subsequence lengths for the middle, and walking that table forward to collect the line numbers
 * that differ.
 */
#include "models/line_diff.h"

#include <algorithm>
#include <vector>

LineDiff LineDiff::of(const QStringList& before, const QStringList& after) {
    LineDiff diff;
    qsizetype start = 0;
    while (start < before.size() && start < after.size() && before[start] == after[start])
        ++start;
    qsizetype endBefore = before.size();
    qsizetype endAfter = after.size();
    while (endBefore > start && endAfter > start && before[endBefore - 1] == after[endAfter - 1]) {
        --endBefore;
        --endAfter;
    }
    const qsizetype n = endBefore - start;
    const qsizetype m = endAfter - start;
    if (n == 0 || m == 0 || n * m > maxCells) {
        for (qsizetype i = start; i < endBefore; ++i)
            diff.removed.append(int(i));
        for (qsizetype j = start; j < endAfter; ++j)
            diff.added.append(int(j));
        return diff;
    }
    // length[i][j]: the longest common subsequence of before[start+i..] and after[start+j..].
    std::vector<quint32> length(size_t((n + 1) * (m + 1)), 0);
    const auto at = [&](qsizetype i, qsizetype j) -> quint32& { return length[size_t(i * (m + 1) + j)]; };
    // Runs backwards because each cell reads its neighbours at i + 1 and j + 1; the extra last row
    // and column stay zero as the base.
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j) {
            at(i, j) = before[start + i] == after[start + j] ? at(i + 1, j + 1) + 1
                                                             : std::max(at(i + 1, j), at(i, j + 1));
        }
    }
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < n && j < m) {
        if (before[start + i] == after[start + j]) {
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            diff.removed.append(int(start + i++));
        } else {
            diff.added.append(int(start + j++));
        }
    }
    for (; i < n; ++i)
        diff.removed.append(int(start + i));
    for (; j < m; ++j)
        diff.added.append(int(start + j));
    return diff;
}
