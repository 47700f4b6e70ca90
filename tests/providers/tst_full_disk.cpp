// Saves that the disk refuses (full file system, file size limit, working directory gone wrong): the store
// shows the failed status, the data file already saved stays as it was, and the save goes through once
// the disk takes it again.

#include "providers/note_provider.h"
#include "temp_installation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>

namespace {

enum class Fault { fullFileSystem, fileSizeLimit, directoryReplacedByFile };

// A note bigger than what the faulty disk takes.
const QString kBigContent = QString(QStringLiteral("Zeilen voller Text, 日本語も少し。\n")).repeated(60'000);

class ResourceLimit final {
public:
    explicit ResourceLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails with EFBIG
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ResourceLimit() { lift(); }
    void lift() { ::setrlimit(RLIMIT_FSIZE, &m_saved); }

private:
    rlimit m_saved{};
};

} // namespace

class FullDiskTest final : public QObject {
    Q_OBJECT

private slots:
    void save_failsWithoutDamageAndRecovers_data();
    void save_failsWithoutDamageAndRecovers();
};

void FullDiskTest::save_failsWithoutDamageAndRecovers_data() {
    QTest::addColumn<Fault>("fault");
    QTest::newRow("full file system") << Fault::fullFileSystem;
    QTest::newRow("file size limit") << Fault::fileSizeLimit;
    QTest::newRow("working directory replaced by a file") << Fault::directoryReplacedByFile;
}

void FullDiskTest::save_failsWithoutDamageAndRecovers() {
    QFETCH(Fault, fault);
    QTemporaryDir root;
    TestPaths paths;
    paths.support = root.path() + QStringLiteral("/home/.local/share/Zeltrova");
    paths.executable = root.path() + QStringLiteral("/app");
    StorageModeState state;
    const QString dir = paths.executable + QStringLiteral("/data");
    const QString dataPath = dir + QStringLiteral("/zeltrova_data.json");
    QVERIFY(QDir().mkpath(dir));

    // A file system of 1 MiB, where the system lets this test mount one.
    struct Mount {
        QByteArray target;
        ~Mount() {
            if (!target.isEmpty())
                ::umount2(target.constData(), MNT_DETACH);
        }
    } mount;
    if (fault == Fault::fullFileSystem) {
        const QByteArray target = QFile::encodeName(dir);
        if (::mount("tmpfs", target.constData(), "tmpfs", 0, "size=1m,mode=0755") != 0)
            QSKIP("mounting a small file system is not permitted here");
        mount.target = target;
    }

    NoteProvider notes(StorageService(&state, &paths));
    QTRY_VERIFY(notes.isLoaded());
    const Note note = notes.createNote();
    QVERIFY(notes.flush());
    const QByteArray saved = fileBytes(dataPath);
    QVERIFY(AppData::fromJson(saved));

    std::optional<ResourceLimit> limit;
    switch (fault) {
    case Fault::fullFileSystem:
        break;
    case Fault::fileSizeLimit:
        limit.emplace(rlim_t(1) << 20);
        break;
    case Fault::directoryReplacedByFile:
        QVERIFY(QDir(dir).removeRecursively());
        QVERIFY(QFile(dir).open(QIODevice::WriteOnly));
        break;
    }

    notes.updateNoteContent(note.id, kBigContent);
    QVERIFY(!notes.flush());
    QCOMPARE(notes.autoSaveStatus(), AutoSaveStatus::failed);
    if (fault != Fault::directoryReplacedByFile) {
        QCOMPARE(fileBytes(dataPath), saved);
        QVERIFY(!QFile::exists(dataPath + QStringLiteral(".bak")) ||
                AppData::fromJson(fileBytes(dataPath + QStringLiteral(".bak"))));
    }

    // Space returns: the store's own retry writes everything.
    switch (fault) {
    case Fault::fullFileSystem:
        QCOMPARE(::mount("tmpfs", mount.target.constData(), "tmpfs", MS_REMOUNT, "size=16m"), 0);
        break;
    case Fault::fileSizeLimit:
        limit->lift();
        break;
    case Fault::directoryReplacedByFile:
        QVERIFY(QFile::remove(dir));
        break;
    }
    QTRY_COMPARE_WITH_TIMEOUT(notes.autoSaveStatus(), AutoSaveStatus::saved, 10000);
    const std::optional<AppData> reread = AppData::fromJson(fileBytes(dataPath));
    QVERIFY(reread);
    const auto written = std::find_if(reread->notes.begin(), reread->notes.end(),
                                      [&](const Note& n) { return n.id == note.id; });
    QVERIFY(written != reread->notes.end());
    QCOMPARE(written->content, kBigContent);
}

QTEST_GUILESS_MAIN(FullDiskTest)
#include "tst_full_disk.moc"
