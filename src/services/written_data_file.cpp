/*
 * Holds the last written data file open with a stamp of its state, so that a later save can copy
 * records from it. adopt() takes the file over, usableFor() checks it again before each reuse, and
 * a mismatch drops everything until the next adopt().
 */
#include "services/written_data_file.h"

#include <sys/stat.h>
#include <unistd.h>

WrittenDataFile::~WrittenDataFile() {
    forget();
}

bool WrittenDataFile::stampOf(int fd, Stamp& stamp) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    stamp.device = quint64(info.st_dev);
    stamp.inode = quint64(info.st_ino);
    stamp.size = qint64(info.st_size);
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    stamp.changedNs = qint64(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec;
    return true;
}

const WrittenRecords* WrittenDataFile::usableFor(const QString& target) {
    if (m_fd < 0)
        return nullptr;
    Stamp now;
    // The stamp comes from the open descriptor, not from whatever file now bears the name.
    if (target != m_target || !stampOf(m_fd, now) || now != m_stamp) {
        forget();
        return nullptr;
    }
    return &m_records;
}

void WrittenDataFile::adopt(const QString& target, int fd, WrittenRecords records) {
    forget();
    if (fd < 0)
        return;
    if (!stampOf(fd, m_stamp)) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_target = target;
    m_records = std::move(records);
}

void WrittenDataFile::forget() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_target.clear();
    m_records = {};
}
