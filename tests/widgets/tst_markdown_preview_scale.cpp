// The preview of large notes: local pictures decoded off the interface thread at the size they are shown,
// only near the screen and within a memory budget; a paragraph too long for one block still copied whole.

#include "ui_sandbox.h"

#include "widgets/preview/markdown_preview.h"
#include "widgets/preview/markdown_preview_images.h"
#include "widgets/preview/markdown_preview_resources.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A picture file of one colour; `cut` keeps only its first bytes, where the header tells the size.
QString writePicture(const QTemporaryDir& dir, int number, QSize size, QRgb colour, bool cut = false) {
    const QString path = dir.filePath(QStringLiteral("picture%1.png").arg(number));
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    if (!image.save(path, "PNG"))
        return {};
    if (cut)
        QFile::resize(path, 64);
    return path;
}

QRgb colourOf(int number) {
    return qRgb(40 + number * 5 % 200, 200 - number * 3 % 150, 90 + number * 7 % 160);
}

QString noteOf(const QStringList& paths) {
    QString note;
    for (qsizetype i = 0; i < paths.size(); ++i)
        note += QStringLiteral("![picture %1](%2)\n\nCaption %1\n\n")
                    .arg(i)
                    .arg(QUrl::fromLocalFile(paths[i]).toString(QUrl::FullyEncoded));
    return note;
}

// The view painted as the window system would, until the pictures it asked for have arrived.
bool settle(MarkdownPreview& preview) {
    for (int round = 0; round < 3; ++round) {
        preview.grab();
        if (!QTest::qWaitFor([&] { return preview.pictures().pendingCount() == 0; }, 20000))
            return false;
    }
    return true;
}

bool isNear(const QRect& picture, int viewHeight) {
    return picture.bottom() >= -viewHeight - 1 && picture.top() <= 2 * viewHeight + 1;
}

} // namespace

class TestMarkdownPreviewScale : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MarkdownPreview> open(const QString& content, QSize size,
                                          Qt::ScrollBarPolicy scrollBar = Qt::ScrollBarAsNeeded) {
        useAppStyle();
        auto preview = std::make_unique<MarkdownPreview>(nullptr, nullptr);
        preview->setVerticalScrollBarPolicy(scrollBar);
        preview->resize(size);
        preview->show();
        if (!QTest::qWaitForWindowExposed(preview.get()))
            return nullptr;
        preview->setContent(content);
        if (!QTest::qWaitFor([&] { return !preview->isBuilding() && preview->isLaidOut(); }, 20000))
            return nullptr;
        return preview;
    }

    // Every picture held, recounted from the pictures themselves.
    static qint64 recount(const MarkdownPreview& preview, qsizetype* held = nullptr) {
        qint64 bytes = 0;
        for (const PreviewImage& image : preview.shown().images) {
            if (preview.pictures().holds(image.path, image.shownSize, preview.devicePixelRatioF())) {
                bytes += preview.pictures()
                             .heldImage(image.path, image.shownSize, preview.devicePixelRatioF())
                             .sizeInBytes();
                if (held)
                    ++*held;
            }
        }
        return bytes;
    }

private slots:
    // A picture is decoded for the pixels it covers on screen (never more than its file has, and a very tall
    // one coarser, within the bound for one picture); a file that turns out not to decode is shown empty and
    // is not read again at every paint.
    void picture_isDecodedAtItsShownSize_data() {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<bool>("cut");
        QTest::newRow("smaller than the view") << QSize(300, 200) << false;
        QTest::newRow("wider than the view") << QSize(2400, 1600) << false;
        QTest::newRow("very tall") << QSize(600, 12000) << false;
        QTest::newRow("cut after its header") << QSize(800, 600) << true;
    }
    void picture_isDecodedAtItsShownSize() {
        QFETCH(QSize, stored);
        QFETCH(bool, cut);
        QTemporaryDir dir;
        const QString path = writePicture(dir, 0, stored, colourOf(0), cut);
        const auto preview = open(noteOf({path}), QSize(700, 600));
        QVERIFY(preview);
        QVERIFY(settle(*preview));

        const PreviewImage& image = preview->shown().images.value(0);
        QVERIFY(image.loaded);
        const QSizeF shown =
            MarkdownPreviewResources::shownImageSize(stored, preview->shown().style.maxImageWidth);
        QCOMPARE(image.shownSize, shown);
        // The room the picture takes in the layout (its line may be a pixel taller).
        QCOMPARE(preview->imageRect(0).width(), shown.toSize().width());
        QVERIFY(qAbs(preview->imageRect(0).height() - shown.height()) <= 1);
        const qreal ratio = preview->devicePixelRatioF();
        QVERIFY(preview->pictures().holds(path, shown, ratio));
        const QImage held = preview->pictures().heldImage(path, shown, ratio);
        QCOMPARE(preview->pictures().decodeCount(), 1);
        if (cut) {
            QVERIFY(held.isNull());
            preview->grab();
            // A decode the paint asked for would be pending now, and counted once finished.
            QTRY_COMPARE(preview->pictures().pendingCount(), 0);
            QCOMPARE(preview->pictures().decodeCount(), 1);
            return;
        }
        const QSize wanted = MarkdownPreviewImages::decodeSize(shown, ratio).boundedTo(stored);
        QCOMPARE(held.size(), wanted);
        QVERIFY(held.sizeInBytes() <= MarkdownPreviewImages::maxPictureBytes);
        QVERIFY(qAbs(qreal(held.width()) / held.height() - qreal(stored.width()) / stored.height()) < 0.01);
        QCOMPARE(preview->pictures().heldBytes(), held.sizeInBytes());
        // What is drawn is the picture.
        const QImage screen = preview->viewport()->grab().toImage();
        QCOMPARE(screen.pixel(preview->imageRect(0).intersected(screen.rect()).center()), colourOf(0));
    }

    // Only the pictures on screen and a screen above and below it are decoded, after the first paint and off
    // the interface thread; the room every picture takes is known before it is decoded, so the scroll range
    // never changes as pictures arrive.
    void pictures_areDecodedOnlyNearTheScreen() {
        QTemporaryDir dir;
        QStringList paths;
        for (int i = 0; i < 40; ++i)
            paths << writePicture(dir, i, QSize(1200, 900), colourOf(i));
        // (With the scroll bar always there, the width pictures are scaled to never changes: no picture is
        // asked for at two sizes.)
        const auto preview = open(noteOf(paths), QSize(700, 600), Qt::ScrollBarAlwaysOn);
        QVERIFY(preview);
        QScrollBar* bar = preview->verticalScrollBar();
        const int range = bar->maximum();
        QVERIFY(range > 10 * 600);
        const int height = preview->viewport()->height();
        const qreal ratio = preview->devicePixelRatioF();
        const auto checkNear = [&] {
            int held = 0;
            for (int i = 0; i < paths.size(); ++i) {
                const PreviewImage& image = preview->shown().images[i];
                const QRect rect = preview->imageRect(i);
                const bool holds = preview->pictures().holds(image.path, image.shownSize, ratio);
                if (rect.intersects(preview->viewport()->rect()) && !holds)
                    return QStringLiteral("%1 on screen, not held").arg(i);
                if (holds && !isNear(rect, height))
                    return QStringLiteral("%1 held, not near").arg(i);
                held += holds ? 1 : 0;
            }
            return held >= 2 && held < 8 ? QString() : QStringLiteral("%1 held").arg(held);
        };
        QVERIFY(settle(*preview));
        QCOMPARE(checkNear(), QString());
        QCOMPARE(preview->pictures().decodeCount(), preview->pictures().heldCount());
        QCOMPARE(bar->maximum(), range);

        // Painting a screen of pictures not held yet decodes nothing on the spot: they arrive later.
        bar->setValue(range / 2);
        preview->grab();
        const int middle =
            int(std::find_if(preview->shown().images.cbegin(), preview->shown().images.cend(),
                             [&](const PreviewImage& image) {
                                 return preview->imageRect(int(&image - &preview->shown().images[0]))
                                     .intersects(preview->viewport()->rect());
                             }) -
                preview->shown().images.cbegin());
        QVERIFY(middle > 5 && middle < paths.size() - 5);
        const PreviewImage& shownNow = preview->shown().images[middle];
        QVERIFY(!preview->pictures().holds(shownNow.path, shownNow.shownSize, ratio));
        QVERIFY(preview->pictures().pendingCount() > 0);
        QVERIFY(settle(*preview));
        QVERIFY(preview->pictures().holds(shownNow.path, shownNow.shownSize, ratio));

        bar->setValue(bar->maximum());
        QVERIFY(settle(*preview));
        QCOMPARE(bar->maximum(), range);
        // Pictures seen before stay held while they fit the budget; those never near the screen were never
        // read.
        QVERIFY(preview->pictures().decodeCount() < paths.size() / 2);
        const QImage screen = preview->viewport()->grab().toImage();
        QCOMPARE(screen.pixel(preview->imageRect(int(paths.size()) - 1).center()),
                 colourOf(int(paths.size()) - 1));
    }

    // Scrolled through pictures that take several times the budget, the preview holds no more than the
    // budget; a picture given up is decoded again when it comes back.
    void pictures_stayWithinTheBudget() {
        QTemporaryDir dir;
        QStringList paths;
        for (int i = 0; i < 40; ++i)
            paths << writePicture(dir, i, QSize(2000, 1500), colourOf(i));
        const auto preview = open(noteOf(paths), QSize(1400, 900));
        QVERIFY(preview);
        const PreviewImage& first = preview->shown().images.first();
        const qreal ratio = preview->devicePixelRatioF();
        const qint64 each = qint64(MarkdownPreviewImages::decodeSize(first.shownSize, ratio).width()) *
                            MarkdownPreviewImages::decodeSize(first.shownSize, ratio).height() * 4;
        QVERIFY(each * paths.size() > 3 * MarkdownPreviewImages::budgetBytes);

        QScrollBar* bar = preview->verticalScrollBar();
        for (int value = 0;; value += bar->pageStep()) {
            bar->setValue(value);
            QVERIFY(settle(*preview));
            qsizetype held = 0;
            QCOMPARE(preview->pictures().heldBytes(), recount(*preview, &held));
            QCOMPARE(preview->pictures().heldCount(), held);
            QVERIFY2(preview->pictures().heldBytes() <= MarkdownPreviewImages::budgetBytes,
                     qPrintable(QString::number(preview->pictures().heldBytes())));
            if (value >= bar->maximum())
                break;
        }
        QVERIFY(preview->pictures().decodeCount() >= paths.size());
        QVERIFY(!preview->pictures().holds(first.path, first.shownSize, ratio));

        const int decodes = preview->pictures().decodeCount();
        bar->setValue(0);
        QVERIFY(settle(*preview));
        QVERIFY(preview->pictures().holds(first.path, first.shownSize, ratio));
        QVERIFY(preview->pictures().decodeCount() > decodes);
        QVERIFY(preview->pictures().heldBytes() <= MarkdownPreviewImages::budgetBytes);
    }

    // A preview closed while its pictures are decoded goes at once; the pictures arriving later are dropped.
    void closedWhileDecoding_doesNotWait() {
        QTemporaryDir dir;
        QStringList paths;
        for (int i = 0; i < 6; ++i)
            paths << writePicture(dir, i, QSize(3000, 2000), colourOf(i));
        auto preview = open(noteOf(paths), QSize(700, 900));
        QVERIFY(preview);
        preview->grab();
        QVERIFY(preview->pictures().pendingCount() > 0);
        preview.reset();
        // Another preview decodes and shows the same pictures meanwhile.
        const auto next = open(noteOf(paths), QSize(700, 900));
        QVERIFY(next);
        QVERIFY(settle(*next));
        QVERIFY(next->pictures().heldCount() > 0);
    }

    // A large note without a blank line near its top (one long line, a long run of short lines) still shows
    // its beginning at once, cut at a line end, a space or (a line without spaces) anywhere but inside a pair
    // of surrogates, until the whole note is built.
    void largeNoteWithoutBlankLines_showsItsBeginningAtOnce_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("cutAfter"); // what the beginning ends with; empty: anything
        QString lines;
        for (int i = 0; lines.size() < 200000; ++i)
            lines += QString::number(i) + QStringLiteral(" ok\n");
        QTest::newRow("short lines") << lines << "ok\n";
        QTest::newRow("one line of words") << QStringLiteral("word ").repeated(60000) << " ";
        QTest::newRow("one line without spaces") << QStringLiteral("abc").repeated(100000) << "";
        QTest::newRow("pairs of surrogates") << QStringLiteral("\U00020000").repeated(100000) << "";
    }
    void largeNoteWithoutBlankLines_showsItsBeginningAtOnce() {
        QFETCH(QString, content);
        QFETCH(QString, cutAfter);
        useAppStyle();
        MarkdownPreview preview(nullptr, nullptr);
        preview.resize(700, 600);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        preview.setContent(content);
        QVERIFY(preview.isBuilding());
        const QString head = preview.shown().content;
        QVERIFY(head.size() >= MarkdownPreview::leadingPartSize &&
                head.size() <= 4 * MarkdownPreview::leadingPartSize);
        QVERIFY(content.startsWith(head));
        QVERIFY(head.endsWith(cutAfter));
        QVERIFY(!head.back().isHighSurrogate());
        QTRY_VERIFY_WITH_TIMEOUT(!preview.isBuilding(), 30000);
        QCOMPARE(preview.shown().content, content);
    }

    // A paragraph shown in several blocks is copied as the note has it: one line, not one line per block.
    void splitParagraph_isCopiedWhole() {
        const QString words = QStringLiteral("word ").repeated(3000).trimmed();
        const auto preview = open(words + QStringLiteral("\n\nnext paragraph\n"), QSize(700, 600));
        QVERIFY(preview);
        QVERIFY(preview->document()->blockCount() > 3);
        preview->selectAll();
        preview->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), words + QStringLiteral("\nnext paragraph"));

        // A selection inside one block is copied as it is.
        QTextCursor cursor(preview->document());
        cursor.setPosition(5);
        cursor.setPosition(15, QTextCursor::KeepAnchor);
        preview->setTextCursor(cursor);
        preview->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), words.mid(5, 10));
    }
};

QTEST_MAIN(TestMarkdownPreviewScale)
#include "tst_markdown_preview_scale.moc"
