#include "fake_platform.h"
#include "ui_sandbox.h"

#include "services/markdown_text.h"
#include "widgets/image_processor_dialog.h"
#include "widgets/markdown_preview.h"
#include "widgets/toast_host.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

namespace {

// A note with one of everything the preview draws.
QString featureNote(const QString& imagePath) {
    return QStringLiteral(
               "# Weekly plan\n"
               "A first line\nand a second line, **bold**, *italic*, ~~struck~~ and `inline code`.\n"
               "\n"
               "## Tasks\n"
               "- [ ] Write the report\n"
               "- [x] Book the *train*\n"
               "- A plain bullet\n"
               "  - nested bullet\n"
               "1. First numbered\n"
               "2. [ ] Numbered task\n"
               "\n"
               "> A quoted thought\n"
               "> - [ ] quoted task\n"
               "\n"
               "```python\n"
               "def hello():\n"
               "    print(\"hi\")\n"
               "```\n"
               "\n"
               "| Name | Qty |\n"
               "|:-----|----:|\n"
               "| Tea  | 2   |\n"
               "\n"
               "Visit https://example.org or [the docs](file:///tmp/docs%20folder).[^1]\n"
               "\n"
               "![Local](%1)\n"
               "![Web](https://example.org/cat.png \"A cat\")\n"
               "\n"
               "<b>raw html</b>\n"
               "\n"
               "---\n"
               "[^1]: A footnote.\n")
        .arg(QUrl::fromLocalFile(imagePath).toString(QUrl::FullyEncoded));
}

QString writeImage(const QTemporaryDir& dir, const QString& name, QSize size = QSize(160, 90)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x10B981));
    const QString path = dir.filePath(name);
    image.save(path);
    return path;
}

} // namespace

class TestMarkdownPreview : public QObject {
    Q_OBJECT

private:
    QWidget* m_window = nullptr;
    MarkdownPreview* m_preview = nullptr;
    FakeSystemOpener m_opener;

    void makeWindow(bool dark = true) {
        useAppStyle(dark);
        m_window = new QWidget;
        m_window->resize(760, 620);
        m_preview = new MarkdownPreview(nullptr, &m_opener, m_window);
        m_preview->setGeometry(20, 20, 700, 580);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void showNote(const QString& content) {
        m_preview->setContent(content);
        QTRY_VERIFY(!m_preview->isBuilding());
        QCoreApplication::processEvents();
    }

private slots:
    void init() { m_opener.opened.clear(); }
    void cleanup() {
        ModalDialog::setOpenHook({});
        delete m_window;
        m_window = nullptr;
    }

    // Writes pictures of the preview when ZELTROVA_SHOTS names a directory.
    void render_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << true;
        QTest::newRow("light") << false;
    }
    void render() {
        QFETCH(bool, dark);
        const QString shots = qEnvironmentVariable("ZELTROVA_SHOTS");
        if (shots.isEmpty())
            QSKIP("set ZELTROVA_SHOTS to a directory to write pictures");
        QTemporaryDir dir;
        makeWindow(dark);
        m_window->resize(760, 1500);
        m_preview->setGeometry(20, 20, 700, 1460);
        showNote(featureNote(writeImage(dir, QStringLiteral("local.png"))));
        QVERIFY(m_preview->grab().save(shots + (dark ? "/preview_dark.png" : "/preview_light.png")));
    }
};

QTEST_MAIN(TestMarkdownPreview)
#include "tst_markdown_preview.moc"
