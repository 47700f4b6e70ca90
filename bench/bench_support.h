#pragma once

#include "services/platform.h"

#include <QString>

#include <algorithm>
#include <vector>

// Platform paths inside a benchmark's temporary directory.
class BenchPaths final : public PlatformPaths {
public:
    explicit BenchPaths(QString root) : m_root(std::move(root)) {}
    QString applicationSupportDir() const override { return m_root + "/support"; }
    QString executableDir() const override { return m_root + "/bin"; }

private:
    QString m_root;
};

inline double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
