#pragma once

#include "services/written_data_file.h"
#include "threading/file_executor.h"

#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>

enum class StorageMode { appData, portable };

// The identity of the data file as this process last read or wrote it: enough to notice that another
// program (a second copy, a file-sync tool) replaced or rewrote it since.
struct DataFileStamp final {
    QString path;
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;

    friend bool operator==(const DataFileStamp&, const DataFileStamp&) = default;
};

QString storageModeName(StorageMode mode);

// The process-wide storage mode, shared by every StorageService, what the process knows of its data file,
// and the one file thread on which the stores write into the working directory. The application makes one
// and hands it to each service; a test starts from a fresh one.
// Thread-safe: the file thread reads it too.
class StorageModeState final {
public:
    StorageModeState() = default;
    StorageModeState(const StorageModeState&) = delete;
    StorageModeState& operator=(const StorageModeState&) = delete;

    StorageMode activeMode() const;
    void setActiveMode(StorageMode mode);

    // Runs `resolve` once per process. A caller arriving while another resolves waits for its result;
    // the resolution counts as finished even if `resolve` failed.
    template <typename Fn> void resolveOnce(Fn&& resolve) {
        std::unique_lock lock(m_mutex);
        if (m_state == State::finished)
            return;
        if (m_state == State::running) {
            ++m_waiting;
            m_done.wait(lock, [this] { return m_state == State::finished; });
            --m_waiting;
            return;
        }
        m_state = State::running;
        lock.unlock();
        const StorageMode mode = resolve();
        lock.lock();
        m_mode = mode;
        m_state = State::finished;
        m_done.notify_all();
    }

    bool isResolved() const;
    // How many callers wait for another's resolution right now (lets a test see a caller held back).
    int resolutionWaiters() const;

    // Where every write into the working directory and the storage switch run, one after another.
    FileExecutor& files() { return m_files; }

    // The data file as this process last saw it (none before the first load or save).
    std::optional<DataFileStamp> knownDataFile() const;
    void setKnownDataFile(const DataFileStamp& stamp);

    // The data file this process wrote last. File thread only.
    WrittenDataFile& lastWrite() { return m_lastWrite; }

private:
    enum class State { notStarted, running, finished };

    // Standard locks rather than Qt's: ThreadSanitizer sees these (Qt as shipped is not built with it).
    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    State m_state = State::notStarted;
    int m_waiting = 0;
    StorageMode m_mode = StorageMode::portable;
    std::optional<DataFileStamp> m_knownDataFile;
    WrittenDataFile m_lastWrite;
    // Declared last, so it goes first: its tasks may still read the state above.
    FileExecutor m_files;
};
