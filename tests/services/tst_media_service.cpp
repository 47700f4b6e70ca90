/*
 * Checks how MediaService names, copies and opens images inside a temporary directory. The init
 * step lays out a new directory before each run, and service() builds a MediaService on those
 * paths with a clock fixed at a given millisecond, so the file name of a copy is known beforehand.
 * The tests then look at the files on disk and at the calls the opener recorded.
 */
#include "sandbox.h"

#include "services/media_service.h"
#include "services/platform.h"
#include "services/storage_mode_state.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class MediaServiceTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void imageFileName_data();
    void imageFileName();
    void save_createsMediaFolderAndCopies();
    void save_takenName_getsFreshNameAndKeepsEarlierImage();
    void save_failures_answerNothing();
    void openInSystemViewer_passesPathAndSwallowsFailure();

private:
    // Owns the directory of the current run; assigning the next one in init deletes this one with
    // its files.
    std::unique_ptr<QTemporaryDir> m_tmp;
    TestPaths m_paths;
    StorageModeState m_state;
    // Not replaced between tests, so its recorded calls add up over the whole run; a test that
    // compares the list counts on no earlier one having opened anything.
    RecordingOpener m_opener;
    MediaService service(qint64 ms) {
        return MediaService(StorageService(&m_state, &m_paths), &m_opener, [ms] { return ms; });
    }
    QString mediaPath() const { return m_paths.executable + QStringLiteral("/data/media"); }
};

void MediaServiceTest::init() {
    m_tmp = std::make_unique<QTemporaryDir>();
    m_paths.support = m_tmp->filePath(QStringLiteral("support"));
    m_paths.executable = m_tmp->filePath(QStringLiteral("app"));
    // Just the program's folder is made; the data and media folders are left for the service to
    // create.
    QDir().mkpath(m_paths.executable);
    // Each open is refused, which lets the viewer test show that a refusal does no harm.
    m_opener.succeeds = false;
}

void MediaServiceTest::imageFileName_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    QTest::newRow("extension kept with its case") << "/x/photo.JPG" << "img_1700000000123.JPG";
    QTest::newRow("last dot wins") << "/x/a.tar.gif" << "img_1700000000123.gif";
    QTest::newRow("no extension") << "/x/screenshot" << "img_1700000000123.png";
    // A dot at the start of the name marks a hidden file, not an extension, so the fallback png
    // applies.
    QTest::newRow("leading dot only") << "/x/.hidden" << "img_1700000000123.png";
    // The search for the dot must stop at the file name, or "y/shot" would become the extension.
    QTest::newRow("dot in folder name only") << "/x.y/shot" << "img_1700000000123.png";
}

void MediaServiceTest::imageFileName() {
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QCOMPARE(MediaService::imageFileName(source, 1700000000123), expected);
}

void MediaServiceTest::save_createsMediaFolderAndCopies() {
    const QString source = m_tmp->filePath(QStringLiteral("pic.png"));
    QVERIFY(Sandbox::writeBytes(source, "image bytes"));
    // Without this check the test could pass on a folder that was there before the save.
    QVERIFY(!QFileInfo::exists(mediaPath()));
    const std::optional<QString> copy = service(42).saveImageFile(source);
    QVERIFY(copy);
    QCOMPARE(*copy, QDir(mediaPath()).absoluteFilePath(QStringLiteral("img_42.png")));
    QCOMPARE(Sandbox::readBytes(*copy), QByteArray("image bytes"));
}

void MediaServiceTest::save_takenName_getsFreshNameAndKeepsEarlierImage() {
    const QString first = m_tmp->filePath(QStringLiteral("a.png"));
    const QString second = m_tmp->filePath(QStringLiteral("b.png"));
    QVERIFY(Sandbox::writeBytes(first, "first"));
    QVERIFY(Sandbox::writeBytes(second, "second"));
    // One clock value for three saves forces the name clash: img_7, then img_7_2, then img_7_3.
    const MediaService sameMillisecond = service(7);
    const std::optional<QString> a = sameMillisecond.saveImageFile(first);
    const std::optional<QString> b = sameMillisecond.saveImageFile(second);
    const std::optional<QString> c = sameMillisecond.saveImageFile(second);
    QVERIFY(a && b && c);
    QCOMPARE(QFileInfo(*a).fileName(), QStringLiteral("img_7.png"));
    QCOMPARE(QFileInfo(*b).fileName(), QStringLiteral("img_7_2.png"));
    QCOMPARE(QFileInfo(*c).fileName(), QStringLiteral("img_7_3.png"));
    // Read after the later saves, so an overwritten first image would show here.
    QCOMPARE(Sandbox::readBytes(*a), QByteArray("first"));
    QCOMPARE(Sandbox::readBytes(*b), QByteArray("second"));
}

void MediaServiceTest::save_failures_answerNothing() {
    // A missing source.
    QVERIFY(!service(1).saveImageFile(m_tmp->filePath(QStringLiteral("missing.png"))));
    // A failed copy must not leave an empty file under the new name.
    QVERIFY(!QFileInfo::exists(mediaPath() + QStringLiteral("/img_1.png")));
    // A file where the media folder belongs.
    const QString source = m_tmp->filePath(QStringLiteral("pic.png"));
    QVERIFY(Sandbox::writeBytes(source, "x"));
    QVERIFY(QDir().mkpath(m_paths.executable + QStringLiteral("/data")));
    // The failed save above may already have made the folder, and a file cannot be written where a
    // folder stands.
    QDir(mediaPath()).removeRecursively();
    QVERIFY(Sandbox::writeBytes(mediaPath(), "not a folder"));
    QVERIFY(!service(2).mediaDir());
    QVERIFY(!service(2).saveImageFile(source));
}

void MediaServiceTest::openInSystemViewer_passesPathAndSwallowsFailure() {
    service(0).openInSystemViewer(QStringLiteral("/no/such/file.png"));
    // The path goes to the opener as given, although no such file exists.
    QCOMPARE(m_opener.opened, QStringList{QStringLiteral("/no/such/file.png")});
    MediaService(StorageService(&m_state, &m_paths)).openInSystemViewer(QStringLiteral("/x")); // no opener
}

QTEST_GUILESS_MAIN(MediaServiceTest)
#include "tst_media_service.moc"
