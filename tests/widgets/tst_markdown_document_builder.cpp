#include "services/markdown_text.h"
#include "widgets/preview/markdown_document_builder.h"
#include "widgets/preview/markdown_preview_resources.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGlyphRun>
#include <QImage>
#include <QRawFont>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextObjectInterface>
#include <QTextTable>

#include <sys/stat.h>

namespace {

// The room a view gives a document's pictures: as large as the builder asked.
class PictureRoom final : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override {
        return {format.doubleProperty(QTextFormat::ImageWidth),
                format.doubleProperty(QTextFormat::ImageHeight)};
    }
    void drawObject(QPainter*, const QRectF&, QTextDocument*, int, const QTextFormat&) override {}
};

MarkdownPreviewDocument build(const QString& content) {
    return buildMarkdownPreview(content, MarkdownPreviewStyle{});
}

// The document laid out at the preview's usual width.
MarkdownPreviewDocument laidOut(const QString& content) {
    MarkdownPreviewDocument built = build(content);
    static PictureRoom room;
    built.document->documentLayout()->registerHandler(MarkdownPreviewDocument::pictureObjectType, &room);
    built.document->setTextWidth(700);
    built.document->documentLayout()->documentSize();
    return built;
}

// Top and bottom of the room a block's lines take (a minimum line height puts its extra above the text).
std::pair<qreal, qreal> linesSpan(const QTextBlock& block) {
    const qreal top = block.document()->documentLayout()->blockBoundingRect(block).top();
    const QTextLine last = block.layout()->lineAt(block.layout()->lineCount() - 1);
    return {top, top + last.y() + last.height()};
}

QString shownText(const MarkdownPreviewDocument& built) {
    return built.document->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

// A JPEG whose orientation tag says to turn it (6: a quarter turn clockwise), as a camera held upright
// writes.
QByteArray turnedJpeg(QSize stored, int orientation) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImage image(stored, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(&buffer, "JPEG");
    // An Exif segment of one entry: Orientation (0x0112), a SHORT, big-endian.
    const QByteArray payload = QByteArray("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0", 25) +
                               char(orientation) + QByteArray(6, '\0');
    const int length = int(payload.size()) + 2;
    jpeg.insert(2, QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + payload);
    return jpeg;
}

} // namespace

class TestMarkdownDocumentBuilder : public QObject {
    Q_OBJECT

private slots:
    void emptyNote_showsEmphasisedNoContent() {
        const MarkdownPreviewDocument built = build(QString());
        QCOMPARE(shownText(built).trimmed(), QStringLiteral("No content"));
        const QTextFragment fragment = built.document->begin().begin().fragment();
        QVERIFY(fragment.charFormat().fontItalic());

        // Only spaces: rendered from the processed text, which shows nothing.
        QCOMPARE(shownText(build(QStringLiteral("   "))).trimmed(), QString());
    }

    void lineBreaks_followTheNote() {
        const MarkdownPreviewDocument lines = build(QStringLiteral("one\ntwo"));
        QCOMPARE(lines.document->blockCount(), 1);
        QCOMPARE(shownText(lines), QStringLiteral("one") + QChar::LineSeparator + QStringLiteral("two"));
        const MarkdownPreviewDocument paragraphs = build(QStringLiteral("one\n\ntwo"));
        QCOMPARE(paragraphs.document->blockCount(), 2);
    }

    // Every drawn box knows the line it came from; toggling there flips that very line only.
    void taskBoxes_toggleTheirOwnLine_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("toggled"); // the content after a click on each box, in order
        QTest::newRow("bullets, fence skipped")
            << "```\n- [ ] in fence\n```\n- [ ] a\n- [X] b"
            << QStringList{"```\n- [ ] in fence\n```\n- [x] a\n- [X] b", "```\n- [ ] in fence\n```\n- [ ] a\n- [ ] b"};
        QTest::newRow("numbered list before a bullet task")
            << "1. [ ] one\n2. [x] two\n\n- [ ] three"
            << QStringList{"1. [x] one\n2. [x] two\n\n- [ ] three", "1. [ ] one\n2. [ ] two\n\n- [ ] three",
                           "1. [ ] one\n2. [x] two\n\n- [x] three"};
        QTest::newRow("quoted and nested")
            << "> - [ ] q\n\n- item\n  - [ ] nested\n* [x] star"
            << QStringList{"> - [x] q\n\n- item\n  - [ ] nested\n* [x] star",
                           "> - [ ] q\n\n- item\n  - [x] nested\n* [x] star",
                           "> - [ ] q\n\n- item\n  - [ ] nested\n* [ ] star"};
        QTest::newRow("html block hides a task line") << "<div>\n- [ ] raw\n</div>\n\n- [ ] real"
                                                      << QStringList{"<div>\n- [ ] raw\n</div>\n\n- [x] real"};
        QTest::newRow("CR LF endings") << "x\r\n- [ ] a\r\n- [ ] b"
                                       << QStringList{"x\r\n- [x] a\r\n- [ ] b", "x\r\n- [ ] a\r\n- [x] b"};
    }
    void taskBoxes_toggleTheirOwnLine() {
        QFETCH(QString, content);
        QFETCH(QStringList, toggled);
        const MarkdownPreviewDocument built = build(content);
        QCOMPARE(built.tasks.size(), toggled.size());
        for (int i = 0; i < built.tasks.size(); ++i) {
            const PreviewTask& task = built.tasks[i];
            QCOMPARE(task.number, i);
            QCOMPARE(MarkdownText::toggleTaskAtSourcePosition(content, task.line, task.column), toggled[i]);
        }
    }

    void codeBlocks_labelAndCopiedText_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("code");
        QTest::newRow("language") << "```python\nprint(1)\n  x\n```" << "PYTHON" << "print(1)\n  x\n";
        QTest::newRow("first word of the info") << "~~~c++ {.numbered}\na\n~~~" << "C++" << "a\n";
        QTest::newRow("no language") << "```\nb\n```" << "CODE" << "b\n";
        // An indented block is ordinary text to the line-break processing, which gives it its two spaces.
        QTest::newRow("indented") << "text\n\n    indented\n" << "CODE" << "indented  \n";
    }
    void codeBlocks_labelAndCopiedText() {
        QFETCH(QString, content);
        QFETCH(QString, label);
        QFETCH(QString, code);
        const MarkdownPreviewDocument built = build(content);
        QCOMPARE(built.codeBlocks.size(), 1);
        QCOMPARE(built.codeBlocks[0].label, label);
        QCOMPARE(built.codeBlocks[0].code, code);
        QVERIFY(!shownText(built).contains(label)); // painted over the header, not part of the text
    }

    // Raw HTML is text; addresses never become resources unless they are readable local image files.
    void unsafeInput_isShownNotLoaded() {
        QTemporaryDir dir;
        const QString local = dir.filePath(QStringLiteral("a b.png"));
        QImage(40, 20, QImage::Format_RGB32).save(local);
        const QString content =
            QStringLiteral("<script>alert(1)</script>\n\nx <img src=\"%1\"> <iframe src=\"https://e.org\">\n\n"
                           "![web](https://example.org/cat.png) ![alt](%2) ![t](file:///missing.png \"Title\")")
                .arg(local, QUrl::fromLocalFile(local).toString(QUrl::FullyEncoded));
        const MarkdownPreviewDocument built = build(content);
        const QString text = shownText(built);
        QVERIFY(text.contains(QStringLiteral("<script>alert(1)</script>")));
        QVERIFY(text.contains(QStringLiteral("<img src=\"") + local + u'"'));
        QVERIFY(text.contains(QStringLiteral("📷 [Image: web] (Click to view/process)")));
        QVERIFY(text.contains(QStringLiteral("📷 [Image: Title] (Click to view/process)")));
        QCOMPARE(built.images.size(), 3);
        QCOMPARE(built.images[0].path, QStringLiteral("https://example.org/cat.png"));
        QVERIFY(!built.images[0].loaded);
        QCOMPARE(built.images[1].path, local);
        QVERIFY(built.images[1].loaded);
        QCOMPARE(built.images[2].path, QStringLiteral("/missing.png"));
        QVERIFY(!built.images[2].loaded);
        QVERIFY(!built.document->resource(QTextDocument::ImageResource, QUrl(local)).isValid());
    }

    // A local picture takes its room in the document from its file's header (turned upright, scaled down to
    // the width offered); nothing is decoded while the document is built. A path that is no regular file is
    // never opened (a pipe would block the reader).
    void pictures_takeTheirRoomFromTheHeader_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QSizeF>("shown"); // empty: shown as its fallback text
        QTest::newRow("small") << "png" << QSize(40, 20) << QSizeF(40, 20);
        QTest::newRow("wider than the view") << "png" << QSize(1600, 901) << QSizeF(640, 360);
        QTest::newRow("turned by its orientation tag")
            << "turned jpeg" << QSize(300, 100) << QSizeF(100, 300);
        QTest::newRow("turned and wide") << "turned jpeg" << QSize(900, 1800) << QSizeF(640, 320);
        QTest::newRow("no image") << "text" << QSize() << QSizeF();
        QTest::newRow("a folder") << "folder" << QSize() << QSizeF();
        QTest::newRow("a pipe") << "pipe" << QSize() << QSizeF();
    }
    void pictures_takeTheirRoomFromTheHeader() {
        QFETCH(QString, kind);
        QFETCH(QSize, stored);
        QFETCH(QSizeF, shown);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("picture.png"));
        if (kind == u"png") {
            QVERIFY(QImage(stored, QImage::Format_RGB32).save(path, "PNG"));
        } else if (kind == u"turned jpeg") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(turnedJpeg(stored, 6));
        } else if (kind == u"text") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkpath(path));
        } else {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
        MarkdownPreviewStyle style;
        style.maxImageWidth = 640;
        const MarkdownPreviewDocument built = buildMarkdownPreview(
            QStringLiteral("![it](%1)").arg(QUrl::fromLocalFile(path).toString()), style);
        QCOMPARE(built.images.size(), 1);
        const PreviewImage& image = built.images[0];
        QCOMPARE(image.loaded, !shown.isEmpty());
        QCOMPARE(image.shownSize, shown);
        QTextCursor cursor(built.document.get());
        cursor.setPosition(image.position + 1);
        const QTextCharFormat format = cursor.charFormat();
        if (shown.isEmpty()) {
            QVERIFY(shownText(built).contains(QStringLiteral("[Image: it]")));
            return;
        }
        QCOMPARE(format.objectType(), MarkdownPreviewDocument::pictureObjectType);
        QCOMPARE(QSizeF(format.doubleProperty(QTextFormat::ImageWidth),
                        format.doubleProperty(QTextFormat::ImageHeight)),
                 shown);
        QCOMPARE(format.stringProperty(MarkdownPreviewDocument::picturePathProperty), path);
        // Decoded for the size it is shown at, upright.
        QCOMPARE(MarkdownPreviewResources::roundedPicture(path, shown, shown.toSize()).size(),
                 shown.toSize());
    }

    // A paragraph or line longer than a block may be goes on in further blocks, marked as continuing it:
    // joined without line breaks they give the text back whole, and no space stands between the pieces.
    void longText_isSplitWithoutLosingText_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("text");
        const QString words = QStringLiteral("word ").repeated(5000).trimmed();
        const QString solid = QStringLiteral("abcdefghij").repeated(2000);
        const QString wide =
            QStringLiteral("\U00020000").repeated(3000) + QStringLiteral("漢字").repeated(2000);
        QTest::newRow("words") << words << words;
        QTest::newRow("no spaces") << solid << solid;
        QTest::newRow("pairs of surrogates") << wide << wide;
        QTest::newRow("a code line") << QStringLiteral("```\n") + solid + QStringLiteral("\n```") << solid;
        QTest::newRow("a list item") << QStringLiteral("- ") + words << words;
        QTest::newRow("a quote") << QStringLiteral("> ") + words << words;
    }
    void longText_isSplitWithoutLosingText() {
        QFETCH(QString, content);
        QFETCH(QString, text);
        const MarkdownPreviewDocument built = laidOut(content + QStringLiteral("\n\nafter"));
        QString joined;
        int continuations = 0;
        for (QTextBlock block = built.document->begin(); block.isValid(); block = block.next()) {
            QVERIFY(block.length() <= 4096 + 1);
            QVERIFY(block.text().isEmpty() || !block.text().at(0).isLowSurrogate());
            if (block.blockFormat().boolProperty(MarkdownPreviewDocument::continuationProperty)) {
                ++continuations;
                QCOMPARE(block.blockFormat().topMargin(), 0.0);
                QCOMPARE(block.previous().blockFormat().bottomMargin(), 0.0);
            } else if (block != built.document->begin()) {
                joined += u'\n';
            }
            joined += block.text();
        }
        QVERIFY(continuations >= text.size() / 4096);
        // Marks of list items (a bullet and tabs) stand before the text; nothing is lost or added inside it.
        QVERIFY2(joined.contains(u'\n' + text + u'\n') || joined.startsWith(text + u'\n') ||
                     joined.contains(u'\t' + text + u'\n'),
                 qPrintable(joined.left(80)));
        QVERIFY(joined.endsWith(QStringLiteral("\nafter")));
    }

    // Space between elements: a table or a paragraph sits as far below a code box (painted 12 pixels below its
    // last line) as below a paragraph; a framed image has 8 pixels above and below, a fallback text 12, and
    // the two add up between two lines of images.
    void spacing_betweenElements_data() {
        QTest::addColumn<QString>("content");
        QTest::newRow("table after a code box") << QStringLiteral("```\ncode\n```\n| A |\n|--|\n| 1 |\n");
        QTest::newRow("paragraph after a code box") << QStringLiteral("```\ncode\n```\n\nafter\n");
    }
    void spacing_betweenElements() {
        QFETCH(QString, content);
        // Where the next element starts, measured from the code box and from a paragraph in its place.
        const auto nextTop = [](const MarkdownPreviewDocument& built) {
            QTextFrame* root = built.document->rootFrame();
            if (!root->childFrames().isEmpty()) {
                auto* table = qobject_cast<QTextTable*>(root->childFrames().first());
                const QTextBlock cell = table->cellAt(0, 0).firstCursorPosition().block();
                return built.document->documentLayout()->blockBoundingRect(cell).top();
            }
            return linesSpan(built.document->lastBlock()).first;
        };
        const MarkdownPreviewDocument code = laidOut(content);
        QCOMPARE(code.codeBlocks.size(), 1);
        const qreal box = linesSpan(code.document->findBlock(code.codeBlocks[0].lastPosition)).second + 12;
        const MarkdownPreviewDocument paragraph = laidOut(QString(content).replace(QStringLiteral("```\ncode\n```\n"),
                                                                                   QStringLiteral("text\n\n")));
        const qreal text = linesSpan(paragraph.document->begin()).second;
        QCOMPARE(nextTop(code) - box, nextTop(paragraph) - text);
    }

    void spacing_aroundImages() {
        QTemporaryDir dir;
        const QString local = dir.filePath(QStringLiteral("i.png"));
        QImage(160, 90, QImage::Format_RGB32).save(local);
        const MarkdownPreviewDocument built =
            laidOut(QStringLiteral("Text\n\n![frame](%1)\n![web](https://example.org/cat.png)\n\nAfter\n").arg(local));
        QCOMPARE(built.document->blockCount(), 4);
        const QTextBlock text = built.document->begin();
        const QTextBlock frame = text.next();
        const QTextBlock fallback = frame.next();
        const qreal frameTop = linesSpan(frame).first;
        QCOMPARE(frameTop - linesSpan(text).second, 8.0);
        // (The frame's line is rounded up to whole pixels below the picture.)
        const qreal belowFrame = linesSpan(fallback).first - (frameTop + 90);
        QVERIFY2(belowFrame >= 20 && belowFrame <= 21, qPrintable(QString::number(belowFrame)));
        QCOMPARE(linesSpan(fallback.next()).first - linesSpan(fallback).second, 12.0);
        // The fallback text stands 12 pixels in from the side too.
        QCOMPARE(fallback.blockFormat().leftMargin(), 12.0);
        QVERIFY(fallback.text().contains(QStringLiteral("📷 [Image: web]")));
    }

    // A bullet is written on its item's baseline, at the middle of a lower-case letter, whatever the script.
    void bullets_sitOnTheTextBaseline() {
        const MarkdownPreviewDocument built = laidOut(QStringLiteral("- plain words\n- 箇条書きの項目\n"));
        QList<qreal> heights;
        for (QTextBlock block = built.document->begin(); block.isValid(); block = block.next()) {
            const int bullet = int(block.text().indexOf(u'\u2022'));
            QVERIFY(bullet >= 0);
            const QList<QGlyphRun> runs = block.layout()->glyphRuns(bullet, 1);
            QCOMPARE(runs.size(), 1);
            const QRectF ink = runs[0].rawFont().boundingRect(runs[0].glyphIndexes().first())
                                   .translated(runs[0].positions().first());
            const QTextLine line = block.layout()->lineAt(0);
            heights << line.y() + line.ascent() - ink.center().y();
        }
        QCOMPARE(heights.size(), 2);
        QVERIFY2(heights[0] > 2 && heights[0] < 7, qPrintable(QString::number(heights[0])));
        QCOMPARE(heights[1], heights[0]);
    }

    // Emoji are shown as pictures drawn once per document, each followed by its text (unseen), so a copy or
    // assistive technology still reads the emoji; a sequence (flag, joined family, variation) is one picture.
    void emoji_areOnePictureEach_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("pictures");
        QTest::addColumn<int>("distinct");
        QTest::newRow("plain text") << QStringLiteral("Plain text, ひらがな → ← ™") << 0 << 0;
        QTest::newRow("the same twice") << QStringLiteral("📝 note 📝") << 2 << 1;
        QTest::newRow("in a heading and text") << QStringLiteral("# Plan 📝\n\nText 📝") << 2 << 2;
        QTest::newRow("sequences") << QStringLiteral("🇯🇵 👨‍👩‍👧 👍🏽 ☀️ ✅ 1️⃣") << 5 << 5;
    }
    void emoji_areOnePictureEach() {
        QFETCH(QString, content);
        QFETCH(int, pictures);
        QFETCH(int, distinct);
        const MarkdownPreviewDocument built = build(content);
        int found = 0;
        QSet<QString> names;
        for (QTextBlock block = built.document->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (format.isImageFormat() && format.toImageFormat().name().startsWith(QLatin1String("zv-emoji:"))) {
                    found += it.fragment().length();
                    names << format.toImageFormat().name();
                }
            }
        }
        QCOMPARE(found, pictures);
        QCOMPARE(names.size(), distinct);
        QString read = shownText(built).remove(QChar::ObjectReplacementCharacter);
        const QString written = QString(content).remove(u'#').replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
        QCOMPARE(read.remove(u'#').trimmed(), written.trimmed());
    }

    void links_areAnchorsToTheirAddress() {
        const MarkdownPreviewDocument built =
            build(QStringLiteral("[docs](file:///tmp/a%20b) www.example.org me@example.org"));
        QCOMPARE(built.links, (QStringList{"file:///tmp/a%20b", "http://www.example.org", "mailto:me@example.org"}));
        QStringList hrefs;
        for (auto it = built.document->begin().begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isAnchor())
                hrefs << it.fragment().charFormat().anchorHref();
        }
        QCOMPARE(hrefs.size(), 3);
        const auto anchor = MarkdownPreviewDocument::anchorFor(QUrl(hrefs[2]));
        QCOMPARE(anchor.kind, MarkdownPreviewDocument::AnchorKind::link);
        QCOMPARE(anchor.index, 2);
        // A note's own address never passes for one of the preview's anchors.
        QCOMPARE(MarkdownPreviewDocument::anchorFor(QUrl(QStringLiteral("https://zv-preview/link/0"))).kind,
                 MarkdownPreviewDocument::AnchorKind::none);
    }
};

QTEST_MAIN(TestMarkdownDocumentBuilder)
#include "tst_markdown_document_builder.moc"
