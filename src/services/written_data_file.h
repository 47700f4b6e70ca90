#pragma once

#include "models/app_data.h"

#include <QString>

// The data file this process wrote last, kept open, with where its records lie: the next save copies the
// notes that did not change from it instead of encoding them again. Trusted only while the file is exactly
// as written (the same size, modification and change times); anything else (a program that wrote into it,
// a save to another file) makes the next save encode every note.
//
// File thread only.
class WrittenDataFile final {
public:
    WrittenDataFile() = default;
    ~WrittenDataFile();
    WrittenDataFile(const WrittenDataFile&) = delete;
    WrittenDataFile& operator=(const WrittenDataFile&) = delete;

    // The records of the last write when a save to `target` may copy from it (then descriptor() is
    // the file to copy from); none otherwise.
    const WrittenRecords* usableFor(const QString& target);
    int descriptor() const { return m_fd; }

    // Keeps `fd` (open for reading on the file just written as `target`; taken over in any case) and
    // where its records lie.
    void adopt(const QString& target, int fd, WrittenRecords records);
    void forget();

private:
    struct Stamp {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    static bool stampOf(int fd, Stamp& stamp);

    int m_fd = -1;
    QString m_target;
    Stamp m_stamp;
    WrittenRecords m_records;
};
