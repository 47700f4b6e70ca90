// The note history file: what goes in comes back per note, newest first; a file cut or damaged anywhere
// gives back every readable entry; the age and size bounds; a process killed while appending.

#include "sandbox.h"

#include "services/revision_log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A day in microseconds, 86,400,000,000. The cast comes first because the product does not fit in
// 32 bits.
constexpr qint64 kDay = qint64(86400) * 1000 * 1000;
// A fixed present, handed to the log through options(), so an entry's age in days does not depend
// on when the test runs.
const Timestamp kNow = Timestamp::fromLocalMicros(qint64(1'780'000'000) * 1000 * 1000);

// The same arguments give an equal entry, so a test can rebuild what it appended and compare it
// whole. The title, such as "a v2", tells the entries apart in the shorter comparisons.
NoteRevision revision(const QString& id, int n, qint64 ageDays = 0,
                      NoteRevision::Kind kind = NoteRevision::Kind::version) {
    NoteRevision r;
    r.kind = kind;
    // Adding n microseconds keeps entries of the same age in order: v2 is newer than v1.
    r.keptAt = Timestamp::fromLocalMicros(kNow.micros() - ageDays * kDay + n);
    r.note.id = id;
    r.note.folderId = QStringLiteral("f1");
    r.note.title = QStringLiteral("%1 v%2").arg(id).arg(n);
    // Japanese text and an emoji outside the basic plane test the encoding. Eight repeats make the
    // entry long enough for the offsets at which later tests cut or overwrite it.
    r.note.content = QStringLiteral("# 見出し %1\n本文 🍣 line\n").arg(n).repeated(8);
    r.note.tags = {QStringLiteral("tag"), QStringLiteral("タグ")};
    r.note.createdAt = Timestamp::fromLocalMicros(500);
    // A UTC time among local ones: the kind of a time must survive the round trip as well as its
    // value.
    r.note.updatedAt = Timestamp::fromUtcMicros(1000 + n);
    r.note.deletedAt = Timestamp::fromLocalMicros(77);
    // This flag is set for odd n and the next one for even n, so swapping the two would show in a
    // whole comparison.
    r.note.isPinned = n % 2;
    r.fromProtectedFolder = n % 2 == 0;
    return r;
}

RevisionLog::Options options(qint64 maxBytes = RevisionLog::defaultMaxBytes) {
    RevisionLog::Options o;
    o.maxBytes = maxBytes;
    o.now = [] { return kNow; };
    return o;
}

QStringList titles(const QList<NoteRevision>& revisions) {
    QStringList result;
    for (const NoteRevision& r : revisions)
        result.append(r.note.title);
    return result;
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Lists the copies the log sets aside when it repairs a damaged history. Tests count them to tell
// a repair from a normal start.
QStringList corruptedCopies(const QString& dir) {
    return QDir(dir).entryList({RevisionLog::fileName + QStringLiteral(".corrupted_*")}, QDir::Files);
}

} // namespace

class TestRevisionLog final : public QObject {
    Q_OBJECT

private slots:
    // The inner block ends the first log before another opens the same directory, so the later
    // reads come from disk and not from its memory.
    void appendedVersions_comeBackPerNoteNewestFirst() {
        QTemporaryDir dir;
        {
            RevisionLog log(dir.path(), options());
            QVERIFY(log.append({revision("a", 1), revision("b", 1)}));
            QVERIFY(log.append({revision("a", 2)}));
            QCOMPARE(titles(log.revisionsOf("a")), QStringList({"a v2", "a v1"}));
        }
        // A new run reads the same through the index; without the index, from the file itself.
        RevisionLog again(dir.path(), options());
        const QList<NoteRevision> a = again.revisionsOf("a");
        QCOMPARE(a.size(), 2);
        // Compares every field the entry's equality covers; the other checks here look at titles
        // alone.
        QCOMPARE(a[0], revision("a", 2));
        QCOMPARE(titles(again.revisionsOf("b")), QStringList({"b v1"}));
        QVERIFY(again.revisionsOf("c").isEmpty());
        // The index is an aid, not the source: without it the log must give the same answer and
        // must not take the history for damaged.
        QVERIFY(QFile::remove(dir.filePath(RevisionLog::indexFileName)));
        RevisionLog noIndex(dir.path(), options());
        QCOMPARE(noIndex.revisionsOf("a"), a);
        QVERIFY(corruptedCopies(dir.path()).isEmpty());
    }

    // The last column separates two cases. An entry cut short at the end, or a useless index, is
    // no reason to set the file aside; damage to bytes within the file, or foreign bytes after the
    // entries, is.
    void damagedFile_givesEveryReadableEntry_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("keptAside");
        // Three entries of note "a": v1, v2, v3.
        QTest::newRow("cut inside the last header") << "cut:5" << QStringList{"a v2", "a v1"} << false;
        // Sixty bytes of v3 remain: its header is complete, its payload is not. The row above
        // leaves five, too few for the header.
        QTest::newRow("cut inside the last payload") << "cut:60" << QStringList{"a v2", "a v1"} << false;
        // The entry after the damaged one must still be found, so v3 comes back and v2 alone is
        // lost.
        QTest::newRow("byte flipped in the middle entry") << "flip:1" << QStringList{"a v3", "a v1"} << true;
        QTest::newRow("file header overwritten") << "header" << QStringList{"a v3", "a v2", "a v1"} << true;
        QTest::newRow("zeros after the last entry") << "zeros" << QStringList{"a v3", "a v2", "a v1"} << true;
        QTest::newRow("index garbage") << "index" << QStringList{"a v3", "a v2", "a v1"} << false;
        QTest::newRow("index of another file")
            << "stale index" << QStringList{"a v3", "a v2", "a v1"} << false;
    }
    void damagedFile_givesEveryReadableEntry() {
        QFETCH(QString, damage);
        QFETCH(QStringList, expected);
        QFETCH(bool, keptAside);
        QTemporaryDir dir;
        const QString path = dir.filePath(RevisionLog::fileName);
        const QString indexPath = dir.filePath(RevisionLog::indexFileName);
        // The file size after each append: ends[0] is where v2 starts and ends[1] where v3 starts.
        QList<qint64> ends;
        {
            RevisionLog log(dir.path(), options());
            for (int n = 1; n <= 3; ++n) {
                QVERIFY(log.append({revision("a", n)}));
                ends.append(log.sizeBytes());
            }
        }
        QByteArray bytes = Sandbox::readBytes(path);
        if (damage.startsWith("cut:")) {
            bytes.truncate(ends[1] + damage.mid(4).toInt());
        } else if (damage.startsWith("flip:")) {
            // XOR with a value other than zero is sure to change the byte, whatever it held.
            bytes[ends[0] + 40] = char(bytes[ends[0] + 40] ^ 0x5A);
        } else if (damage == "header") {
            bytes.replace(0, 8, "XXXXXXXX");
        } else if (damage == "zeros") {
            bytes.append(QByteArray(300, '\0'));
        } else if (damage == "index") {
            writeAll(indexPath, QByteArray(100, 'x'));
        } else if (damage == "stale index") {
            // The index of a history whose entries lie elsewhere.
            QTemporaryDir other;
            {
                RevisionLog log(other.path(), options());
                QVERIFY(log.append({revision("a", 9), revision("a", 8)}));
            }
            writeAll(indexPath, Sandbox::readBytes(other.filePath(RevisionLog::indexFileName)));
        }
        // Apart from the two index rows, the index still describes the undamaged file, so the new
        // log must notice that the two disagree.
        writeAll(path, bytes);

        RevisionLog log(dir.path(), options());
        QCOMPARE(titles(log.revisionsOf("a")), expected);
        // The next entry lands after the readable ones and every one reads back in a new run. Damage met
        // while reading is repaired by then, the file as it was kept aside.
        QVERIFY(log.append({revision("a", 4)}));
        // Counted after the append, because reading alone need not repair the file.
        QCOMPARE(corruptedCopies(dir.path()).size(), keptAside ? 1 : 0);
        if (keptAside)
            QCOMPARE(Sandbox::readBytes(dir.filePath(corruptedCopies(dir.path()).first())), bytes);
        RevisionLog again(dir.path(), options());
        // The new entry is the newest, so it comes before the ones that survived.
        expected.prepend("a v4");
        QCOMPARE(titles(again.revisionsOf("a")), expected);
        // Another run must not set aside a second copy: the repaired file no longer counts as
        // damaged.
        QCOMPARE(corruptedCopies(dir.path()).size(), keptAside ? 1 : 0);
    }

    // Here the damage comes while the log is open, so what it learned at its start no longer
    // matches the disk.
    void damageFoundWhileReading_isSkippedThenRepaired() {
        QTemporaryDir dir;
        RevisionLog log(dir.path(), options());
        QVERIFY(log.append({revision("a", 1)}));
        const qint64 firstEnd = log.sizeBytes();
        QVERIFY(log.append({revision("a", 2)}));
        {
            QFile file(dir.filePath(RevisionLog::fileName));
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Thirty bytes past the end of v1 lies inside v2, so v1 stays whole.
            QVERIFY(file.seek(firstEnd + 30));
            QVERIFY(file.write("!!!!") == 4);
        }
        // The read checks the bytes it gets from the file: v2 is left out and v1 still comes back.
        QCOMPARE(titles(log.revisionsOf("a")), QStringList({"a v1"}));
        // This append does the repair, so v3 must follow v1 in a file without the broken v2.
        QVERIFY(log.append({revision("a", 3)}));
        QCOMPARE(corruptedCopies(dir.path()).size(), 1);
        RevisionLog again(dir.path(), options());
        QCOMPARE(titles(again.revisionsOf("a")), QStringList({"a v3", "a v1"}));
    }

    void bounds_data() {
        QTest::addColumn<QList<int>>("ages");   // days, one entry each, in append order
        QTest::addColumn<QStringList>("notes"); // note id of each entry ("x!" = deleted permanently)
        QTest::addColumn<double>("maxEntries"); // the size bound in entries of this test's size
        QTest::addColumn<QStringList>("expectedA");
        QTest::addColumn<QStringList>("expectedB");
        // Room for a million entries, which leaves the age limit as the sole bound at work in the
        // rows that use it.
        const double big = 1e6;
        // Versions are numbered by place in the list. Beyond 90 days are a v1, a v2, b v3 and b
        // v4; b v4 stays because it is the last of its note.
        QTest::newRow("old versions go, the last of a note stays")
            << QList<int>{200, 120, 100, 95, 3} << QStringList{"a", "a", "b", "b", "a"} << big
            << QStringList{"a v5"} << QStringList{"b v4"};
        QTest::newRow("versions inside 90 days stay")
            << QList<int>{89, 10, 1} << QStringList{"a", "a", "a"} << big
            << QStringList{"a v3", "a v2", "a v1"} << QStringList{};
        // The deletion of b is 200 days old, so b goes with its last entry. Note a was not deleted
        // and keeps v4, although that is 100 days old.
        QTest::newRow("a note deleted permanently long ago goes entirely")
            << QList<int>{300, 200, 150, 100} << QStringList{"b", "b!", "a", "a"} << big
            << QStringList{"a v4"} << QStringList{};
        // The deletion is 50 days old and stays; the version before it is past 90 days and goes.
        QTest::newRow("a note deleted permanently lately stays")
            << QList<int>{100, 50} << QStringList{"b", "b!"} << big << QStringList{} << QStringList{"b v2"};
        // A rewrite leaves room for a quarter of the bound: three of these entries.
        QTest::newRow("size: oldest first, last of each note kept")
            << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0}
            << QStringList{"b", "a", "a", "a", "a", "a", "a", "a", "a"} << 4.5 << QStringList{"a v9", "a v8"}
            << QStringList{"b v1"};
    }
    void bounds() {
        QFETCH(QList<int>, ages);
        QFETCH(QStringList, notes);
        QFETCH(double, maxEntries);
        // One entry is encoded to measure it, so the bound follows the format. With 4.5 entries
        // allowed, b v1 to a v4 fit; v5 forces a rewrite to three, b v1, a v4 and a v5. The same
        // happens at v7 and v9, which leaves b v1, a v8 and a v9.
        const qint64 maxBytes =
            16 + qint64(maxEntries * double(revision_entry::encode(revision("a", 1)).size()));
        QFETCH(QStringList, expectedA);
        QFETCH(QStringList, expectedB);
        QTemporaryDir dir;
        {
            RevisionLog log(dir.path(), options(maxBytes));
            for (int i = 0; i < ages.size(); ++i) {
                QString id = notes[i];
                const bool deleted = id.endsWith('!');
                id.remove('!');
                // One append per entry, so the bounds are applied step by step as in real use, not
                // once at the end.
                QVERIFY(log.append({revision(id, i + 1, ages[i],
                                             deleted ? NoteRevision::Kind::deletedPermanently
                                                     : NoteRevision::Kind::version)}));
                // The bound must hold after each append, not just after the last.
                QVERIFY(log.sizeBytes() <= maxBytes);
            }
            QCOMPARE(titles(log.revisionsOf("a")), expectedA);
            QCOMPARE(titles(log.revisionsOf("b")), expectedB);
        }
        // What the bound dropped is gone from the file, not only hidden.
        RevisionLog again(dir.path(), options(maxBytes));
        // A further append in the new run must not bring dropped entries back or push out the kept
        // ones.
        QVERIFY(again.append({revision("c", 1)}));
        QCOMPARE(titles(again.revisionsOf("a")), expectedA);
        QCOMPARE(titles(again.revisionsOf("b")), expectedB);
        QVERIFY(QFileInfo(dir.filePath(RevisionLog::fileName)).size() <= maxBytes);
    }

    void deletedSince_listsNotesWhoseLastEntryIsADeletion() {
        QTemporaryDir dir;
        RevisionLog log(dir.path(), options());
        QVERIFY(
            log.append({revision("a", 1, 10), revision("a", 2, 9, NoteRevision::Kind::deletedPermanently)}));
        QVERIFY(log.append({revision("b", 3, 5, NoteRevision::Kind::deletedPermanently)}, true));
        // At 120 days this deletion lies before the 90-day limit asked for below, so c is missing
        // from the result.
        QVERIFY(log.append({revision("c", 4, 120, NoteRevision::Kind::deletedPermanently)}));
        // Deleted, then a version of it again (it came back): not listed.
        QVERIFY(
            log.append({revision("d", 5, 8, NoteRevision::Kind::deletedPermanently), revision("d", 6, 1)}));
        const QList<NoteRevision> deleted =
            log.deletedSince(Timestamp::fromLocalMicros(kNow.micros() - 90 * kDay));
        // Newest first: b was deleted five days ago, a nine.
        QCOMPARE(titles(deleted), QStringList({"b v3", "a v2"}));
    }

    // A forked child appends without end and reports each finished append through a pipe; the
    // parent kills it and compares the reports with the file.
    void killDuringAppend_losesAtMostThatEntry() {
        QTemporaryDir dir;
        int pipeFds[2];
        QVERIFY(::pipe(pipeFds) == 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            RevisionLog log(dir.path(), options());
            for (int n = 1;; ++n) {
                NoteRevision r = revision("a", n);
                r.note.content = r.note.content.repeated(40); // ~20 KB: kills land inside writes
                // The child must not return into the test runner, so it leaves by _exit, which
                // skips the exit handlers copied from the parent.
                if (!log.append({r}))
                    ::_exit(3);
                // Sent after the append succeeded, so a reported entry has to be in the file. A
                // kill between the two leaves one entry more than was reported.
                [[maybe_unused]] const ssize_t w = ::write(pipeFds[1], &n, sizeof n);
            }
        }
        ::close(pipeFds[1]);
        int reported = 0;
        int n = 0;
        // Waits for 60 finished appends. Should the child end early, the read meets the end of the
        // pipe and the loop stops too.
        while (reported < 60 && ::read(pipeFds[0], &n, sizeof n) == ssize_t(sizeof n))
            reported = n;
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Collects reports sent before the kill but not yet read. It ends because the parent
        // closed its own write end and the child's died with it.
        while (::read(pipeFds[0], &n, sizeof n) == ssize_t(sizeof n))
            reported = n;
        ::close(pipeFds[0]);

        RevisionLog log(dir.path(), options());
        const QList<NoteRevision> read = log.revisionsOf("a");
        QVERIFY2(read.size() >= reported && read.size() <= reported + 1,
                 qPrintable(QStringLiteral("%1 read, %2 reported").arg(read.size()).arg(reported)));
        // No gaps allowed: with 61 entries read, the first is v61 and the last v1.
        for (int i = 0; i < read.size(); ++i)
            QCOMPARE(read[i].note.title, QStringLiteral("a v%1").arg(read.size() - i));
        // A half-written last entry is the normal trace of a kill, so no copy is set aside.
        QVERIFY(corruptedCopies(dir.path()).isEmpty());
    }

    void checksum_isTheStandardCrc32() {
        // The check value of CRC-32, and lengths that end inside and outside the eight-byte steps.
        QCOMPARE(revision_entry::crc32("123456789", 9), 0xCBF43926u);
        QCOMPARE(revision_entry::crc32("", 0), 0u);
        QCOMPARE(revision_entry::crc32("The quick brown fox jumps over the lazy dog", 43), 0x414FA339u);
    }

    void unwritableDirectory_failsWithoutHarm() {
        QTemporaryDir dir;
        // A plain file where the directory belongs makes creating anything below it fail even for
        // root, whom permissions would not stop.
        const QString notADir = dir.filePath("file");
        writeAll(notADir, "x");
        RevisionLog log(notADir, options());
        QVERIFY(!log.append({revision("a", 1)}));
        QVERIFY(log.revisionsOf("a").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRevisionLog)
#include "tst_revision_log.moc"
