#include "fake_platform.h"
#include "ui_sandbox.h"

#include "services/markdown_text.h"
#include "widgets/dialogs/image_processor_dialog.h"
#include "widgets/dialogs/image_stage.h"
#include "widgets/preview/markdown_preview.h"
#include "widgets/preview/markdown_preview_resources.h"
#include "widgets/shared/toast_host.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

namespace {

#ifdef ZELTROVA_PICTURES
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
#endif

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
    RecordingOpener m_opener;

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
        // Lay the whole document out now, as the view's lazy layout does a moment later.
        m_preview->document()->documentLayout()->documentSize();
        QCoreApplication::processEvents();
    }

private slots:
    void init() { m_opener.opened.clear(); }
    void cleanup() {
        ModalDialog::setOpenHook({});
        delete m_window;
        m_window = nullptr;
    }

    void taskBox_clickTogglesItsLine_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bullet after a fenced task") << "```\n- [ ] in\n```\n- [ ] out" << 0 << "```\n- [ ] in\n```\n- [x] out";
        QTest::newRow("inside a numbered list") << "1. [ ] one\n2. [X] two\n- [ ] three" << 1
                                                << "1. [ ] one\n2. [ ] two\n- [ ] three";
        QTest::newRow("after a numbered task") << "1. [ ] one\n\n- [ ] bullet" << 1 << "1. [ ] one\n\n- [x] bullet";
    }
    void taskBox_clickTogglesItsLine() {
        QFETCH(QString, content);
        QFETCH(int, box);
        QFETCH(QString, expected);
        makeWindow();
        showNote(content);
        QSignalSpy edited(m_preview, &MarkdownPreview::contentEdited);
        const QRect rect = m_preview->taskBoxRect(box);
        QVERIFY(!rect.isEmpty());
        QTest::mouseClick(m_preview->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(edited.size(), 1);
        QCOMPARE(edited[0][0].toString(), expected);
        // The box shows its new state at once; the store's echo of the text costs no rebuild.
        QVERIFY(m_preview->shown().tasks[box].checked == expected.split(u'\n')[m_preview->shown().tasks[box].line - 1]
                                                             .contains(u'x'));
        QSignalSpy rebuilt(m_preview, &MarkdownPreview::documentShown);
        m_preview->setContent(expected);
        QCOMPARE(rebuilt.size(), 0);
    }

    // Assistive technology reads a task box's state as text beside the box, which takes no room on screen,
    // and follows a click; links read as their words.
    void taskBox_stateIsReadableText() {
        makeWindow();
        showNote(QStringLiteral("- [ ] Write\n- [x] Book [the docs](file:///tmp/d)\n"));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(m_preview);
        QVERIFY(accessible && accessible->textInterface());
        QAccessibleTextInterface* text = accessible->textInterface();
        const auto readText = [text] { return text->text(0, text->characterCount()); };
        QVERIFY2(readText().contains(QStringLiteral("\u2610Write")), qPrintable(readText()));
        QVERIFY(readText().contains(QStringLiteral("\u2611Book the docs")));

        // The item's words start where they would without the mark: the box's width after the box.
        QTextCursor cursor(m_preview->document());
        cursor.setPosition(m_preview->shown().tasks[0].position + 2);
        QCOMPARE(m_preview->cursorRect(cursor).left() - m_preview->taskBoxRect(0).left(),
                 MarkdownPreviewResources::taskBoxWidth);

        QTest::mouseClick(m_preview->viewport(), Qt::LeftButton, {}, m_preview->taskBoxRect(0).center());
        QVERIFY(readText().contains(QStringLiteral("\u2611Write")));
        QVERIFY(!readText().contains(QStringLiteral("\u2610")));
    }

    // Every part a pointer uses is a child of the content area, in document order, named as it reads and
    // acted on as a click acts: task boxes toggle, pictures (named by their alternative text) open the
    // viewer, links open, a code block's copy control copies.
    void parts_areAccessibleByNameAndActLikeAClick() {
        QTemporaryDir dir;
        const QString local =
            QUrl::fromLocalFile(writeImage(dir, QStringLiteral("field.png"))).toString(QUrl::FullyEncoded);
        makeWindow();
        showNote(QStringLiteral("- [ ] Write *the* plan\n- [x] Book\n\n![A green field](%1)\n\n"
                                "See [the **folder**](file:///tmp/d) now.\n\n```js\nlet a;\n```\n\n"
                                "![web cat](https://example.org/c.png \"Cat\")\n")
                     .arg(local));
        QAccessibleInterface* area = QAccessible::queryAccessibleInterface(m_preview->viewport());
        QVERIFY(area);
        QStringList names;
        QList<QAccessible::Role> roles;
        for (int i = 0; i < area->childCount(); ++i) {
            names << area->child(i)->text(QAccessible::Name);
            roles << area->child(i)->role();
            QVERIFY2(area->indexOfChild(area->child(i)) == i, qPrintable(names.join(u'|')));
            QCOMPARE(area->child(i)->parent(), area);
        }
        QCOMPARE(names,
                 (QStringList{"Write the plan", "Book", "A green field", "the folder", "Copy Code", "Cat"}));
        QCOMPARE(roles,
                 (QList<QAccessible::Role>{QAccessible::CheckBox, QAccessible::CheckBox, QAccessible::Graphic,
                                           QAccessible::Link, QAccessible::Button, QAccessible::Graphic}));
        // The preview's own children lead there.
        QAccessibleInterface* preview = QAccessible::queryAccessibleInterface(m_preview);
        bool reached = false;
        for (int i = 0; i < preview->childCount(); ++i)
            reached = reached || preview->child(i) == area;
        QVERIFY(reached);

        QAccessibleInterface* write = area->child(0);
        QVERIFY(write->state().checkable && !write->state().checked);
        QVERIFY(area->child(1)->state().checked);
        QCOMPARE(write->rect().center(),
                 m_preview->viewport()->mapToGlobal(m_preview->taskBoxRect(0).center()));
        QSignalSpy edited(m_preview, &MarkdownPreview::contentEdited);
        write->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(edited.size(), 1);
        QVERIFY(edited[0][0].toString().startsWith(QStringLiteral("- [x] Write *the* plan\n- [x] Book")));
        QVERIFY(area->child(0)->state().checked);

        QStringList opened;
        ModalDialog::setOpenHook([&opened](ModalDialog* dialog) {
            if (auto* viewer = qobject_cast<ImageProcessorDialog*>(dialog)) {
                opened << viewer->imagePath();
                dialog->dismiss();
            }
        });
        area->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        area->child(5)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(opened, (QStringList{QUrl(local).toLocalFile(), "https://example.org/c.png"}));
        area->child(3)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(m_opener.opened, QStringList{QStringLiteral("/tmp/d")});
        QGuiApplication::clipboard()->clear();
        area->child(4)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("let a;\n"));

        // Another note: the parts are those of the new document.
        showNote(QStringLiteral("Only text"));
        QCOMPARE(area->childCount(), 0);
        QVERIFY(!write->isValid());
    }

    // A shown picture reads as its alternative text (or its title), which takes no room on screen; a picture
    // that cannot be shown reads as its fallback text.
    void image_readsAsItsAlternativeText() {
        QTemporaryDir dir;
        const QString local =
            QUrl::fromLocalFile(writeImage(dir, QStringLiteral("field.png"))).toString(QUrl::FullyEncoded);
        makeWindow();
        showNote(QStringLiteral("![A green field](%1) then text\n\n![](%1 \"Titled\")\n\n"
                                "![web cat](https://example.org/c.png)\n")
                     .arg(local));
        QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(m_preview)->textInterface();
        QVERIFY(text);
        const QString read = text->text(0, text->characterCount());
        QVERIFY2(read.contains(QStringLiteral("A green field then text")), qPrintable(read));
        QVERIFY(read.contains(QStringLiteral("Titled")));
        QVERIFY(read.contains(QStringLiteral("📷 [Image: web cat]")));
        // The words after the picture start right after it: the alternative text shows nothing.
        QTextCursor cursor(m_preview->document());
        cursor.setPosition(int(m_preview->toPlainText().indexOf(QStringLiteral(" then"))));
        QVERIFY(qAbs(m_preview->cursorRect(cursor).left() - m_preview->imageRect(0).right()) <= 2);
    }

    // Far down a long note the boxes still answer where they are drawn, and the view stays where it was.
    void taskBox_afterScrolling_keepsScroll() {
        makeWindow();
        QString content;
        for (int i = 0; i < 200; ++i)
            content += QStringLiteral("- [ ] task %1\nSome text for task %1\n\n").arg(i);
        showNote(content);
        QScrollBar* bar = m_preview->verticalScrollBar();
        QVERIFY(bar->maximum() > 2000);
        bar->setValue(bar->maximum() - 300);
        const int scroll = bar->value();
        int box = -1;
        for (int i = int(m_preview->shown().tasks.size()) - 1; i >= 0 && box < 0; --i) {
            if (m_preview->viewport()->rect().contains(m_preview->taskBoxRect(i)))
                box = i;
        }
        QVERIFY(box > 150);
        QSignalSpy edited(m_preview, &MarkdownPreview::contentEdited);
        QTest::mouseClick(m_preview->viewport(), Qt::LeftButton, {}, m_preview->taskBoxRect(box).center());
        QCOMPARE(edited.size(), 1);
        const QString toggled = edited[0][0].toString();
        QVERIFY(toggled.contains(QStringLiteral("- [x] task %1\n").arg(box)));
        QCOMPARE(toggled.count(QLatin1String("[x]")), 1);
        QCOMPARE(bar->value(), scroll);

        // An edit made elsewhere rebuilds the document, still at the same place.
        QSignalSpy rebuilt(m_preview, &MarkdownPreview::documentShown);
        showNote(toggled + QStringLiteral("one more line\n"));
        QCOMPARE(rebuilt.size(), 1);
        QCOMPARE(bar->value(), scroll);
    }

    void copyCode_putsCodeOnClipboardWithToast() {
        makeWindow();
        showNote(QStringLiteral("Intro\n\n```js\nlet a = 1;\n  a++;\n```\n"));
        QCOMPARE(m_preview->shown().codeBlocks.size(), 1);
        const QRect copy = m_preview->copyControlRect(0);
        QVERIFY(m_preview->viewport()->rect().contains(copy));
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(m_preview->viewport(), Qt::LeftButton, {}, copy.center());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("let a = 1;\n  a++;\n"));
        ToastHost* toasts = ToastHost::of(m_preview);
        QVERIFY(toasts->isShowing());
        QCOMPARE(toasts->currentText(), QStringLiteral("Code copied to clipboard!"));
        // A click on the code itself copies nothing.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(m_preview->viewport(), Qt::LeftButton, {}, copy.center() + QPoint(-300, 40));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    // A local image and a web image both open the viewer with their address; only the local one loads.
    void image_clickOpensViewer() {
        QTemporaryDir dir;
        const QString local = writeImage(dir, QStringLiteral("shot.png"));
        makeWindow();
        showNote(QStringLiteral("![shot](%1)\n\n![cat](https://example.org/cat.png)\n")
                     .arg(QUrl::fromLocalFile(local).toString(QUrl::FullyEncoded)));
        QCOMPARE(m_preview->shown().images.size(), 2);
        QStringList opened;
        ModalDialog::setOpenHook([&opened](ModalDialog* dialog) {
            if (auto* viewer = qobject_cast<ImageProcessorDialog*>(dialog)) {
                opened << viewer->imagePath() + (viewer->stage()->hasImage() ? "|image" : "|" + viewer->stage()->errorText());
                dialog->dismiss();
            }
        });
        for (int i = 0; i < 2; ++i) {
            const QRect rect = m_preview->imageRect(i);
            QVERIFY(!rect.isEmpty());
            QTest::mouseClick(m_preview->viewport(), Qt::LeftButton, {}, rect.center());
        }
        QCOMPARE(opened, (QStringList{local + "|image", "https://example.org/cat.png|File not found"}));
        QVERIFY(m_preview->toPlainText().contains(QStringLiteral("📷 [Image: cat] (Click to view/process)")));
        QVERIFY(m_opener.opened.isEmpty());
    }

    void link_clickOpensItsAddress() {
        makeWindow();
        showNote(QStringLiteral("See [the folder](file:///tmp/my%20dir) and [nothing]()."));
        QVERIFY(m_preview->shown().links.size() == 2);
        const QTextDocument* document = m_preview->document();
        QTextCursor cursor(const_cast<QTextDocument*>(document));
        cursor.setPosition(m_preview->toPlainText().indexOf(QStringLiteral("folder")));
        const QRect at = m_preview->cursorRect(cursor);
        QTest::mouseClick(m_preview->viewport(), Qt::LeftButton, {}, at.center() + QPoint(3, 0));
        QCOMPARE(m_opener.opened, QStringList{QStringLiteral("/tmp/my dir")});
        m_preview->activateLink(1); // an empty address opens nothing
        QCOMPARE(m_opener.opened.size(), 1);
    }

    // The editor gives a new preview its note before showing it, and the view gets its real width only then.
    // That width matters only to a note with images (they are scaled to it): any other note is built once.
    void firstShow_rebuildsOnlyANoteWithImages() {
        useAppStyle(true);
        QTemporaryDir dir;
        const QString image = writeImage(dir, QStringLiteral("wide.png"), QSize(900, 40));
        const QString plain = QStringLiteral("# Title\n\nSome words and a list:\n\n- one\n- two\n");
        for (const QString& note : {plain, plain + QStringLiteral("\n![wide](%1)\n").arg(image)}) {
            QWidget window;
            window.resize(760, 620);
            auto* preview = new MarkdownPreview(nullptr, nullptr, &window);
            QSignalSpy shown(preview, &MarkdownPreview::documentShown);
            preview->setContent(note);
            // Its place comes later, as from the editor's layout when the window is shown.
            preview->setGeometry(20, 20, 700, 580);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QTRY_VERIFY(!preview->isBuilding());
            const bool hasImage = note != plain;
            QCOMPARE(shown.size(), hasImage ? 2 : 1);
            QCOMPARE(preview->shown().images.isEmpty(), !hasImage);
        }
    }

    // Large notes are built away from the interface thread; the last content asked for wins.
    void largeNote_buildsInBackground() {
        makeWindow();
        QString big;
        while (big.size() < MarkdownPreview::backgroundBuildThreshold * 2)
            big += QStringLiteral("- [ ] item with some words\n| a | b |\n|---|---|\n| 1 | 2 |\n\n");
        QSignalSpy shown(m_preview, &MarkdownPreview::documentShown);
        m_preview->setContent(big);
        QVERIFY(m_preview->isBuilding());
        m_preview->setContent(big + QStringLiteral("\nlast words"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_preview->isBuilding(), 20000);
        QCOMPARE(m_preview->shown().content, big + QStringLiteral("\nlast words"));
        QVERIFY(m_preview->toPlainText().endsWith(QStringLiteral("last words")));
        // While a newer text is being built, a box of the older one does nothing.
        m_preview->setContent(big);
        QSignalSpy edited(m_preview, &MarkdownPreview::contentEdited);
        m_preview->toggleTask(0);
        QCOMPARE(edited.size(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!m_preview->isBuilding(), 20000);
        m_preview->toggleTask(0);
        QCOMPARE(edited.size(), 1);
    }

    // A new preview shows a large note's beginning at once, then the whole note, then lays it out to its end
    // in slices while the event loop keeps running; the scroll range ends up covering the whole note.
    void largeNote_showsItsBeginningAtOnce() {
        makeWindow();
        QString big;
        for (int i = 0; big.size() < MarkdownPreview::backgroundBuildThreshold * 3; ++i)
            big += QStringLiteral("## Part %1\n\nSome words about part %1.\n\n```\ncode %1\n\nmore\n```\n\n").arg(i);
        m_preview->setContent(big);
        const QString head = m_preview->shown().content;
        QVERIFY(m_preview->isBuilding());
        QVERIFY(head.size() >= MarkdownPreview::leadingPartSize && head.size() < big.size() / 2);
        QVERIFY(big.startsWith(head));
        QCOMPARE(head.count(QStringLiteral("```")) % 2, 0); // never cut at the blank line inside a fence
        // Count the turns of the event loop from the whole note's arrival until it is laid out.
        int ticks = -1;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&ticks] {
            if (ticks >= 0)
                ++ticks;
        });
        connect(m_preview, &MarkdownPreview::documentShown, &ticker, [this, &ticks, &big] {
            if (m_preview->shown().content == big)
                ticks = 0;
        });
        ticker.start(0);
        QTRY_VERIFY_WITH_TIMEOUT(!m_preview->isBuilding() && m_preview->isLaidOut(), 20000);
        QVERIFY(ticks > 0);
        QCoreApplication::processEvents();
        QScrollBar* bar = m_preview->verticalScrollBar();
        const int range = bar->maximum();
        m_preview->document()->documentLayout()->documentSize();
        QCoreApplication::processEvents();
        QCOMPARE(bar->maximum(), range);
        QVERIFY(range > 10000);
    }

#ifdef ZELTROVA_PICTURES
    // Writes pictures of the preview when ZELTROVA_RENDER_DIR names a directory.
    void render_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("japanese");
        QTest::newRow("dark") << true << false;
        QTest::newRow("light") << false << false;
        QTest::newRow("japanese dark") << true << true;
        QTest::newRow("japanese light") << false << true;
    }
    void render() {
        QFETCH(bool, dark);
        QFETCH(bool, japanese);
        const QString shots = qEnvironmentVariable("ZELTROVA_RENDER_DIR");
        if (shots.isEmpty())
            QSKIP("set ZELTROVA_RENDER_DIR to a directory to write pictures");
        QTemporaryDir dir;
        makeWindow(dark);
        m_window->resize(760, 1500);
        m_preview->setGeometry(20, 20, 700, 1460);
        const QString note = japanese ? QStringLiteral("# 週次の計画 📝\n"
                                                       "一行目の文章と、**太字**、*斜体*、`コード` を含む二行目。\n\n"
                                                       "## タスク\n- [ ] 報告書を書く\n- [x] 新幹線を予約する\n"
                                                       "- 箇条書き\n  - 入れ子の項目\n1. 番号付き\n\n"
                                                       "> 引用された考え\n\n```\nprint(\"こんにちは\")\n```\n\n"
                                                       "| 品目 | 数量 |\n|:--|--:|\n| お茶 | 2 |\n\n"
                                                       "[資料](file:///tmp/docs) と https://example.org\n")
                                      : featureNote(writeImage(dir, QStringLiteral("local.png")));
        showNote(note);
        const QString name = QStringLiteral("/preview_%1%2.png").arg(japanese ? "ja_" : "", dark ? "dark" : "light");
        QVERIFY(m_preview->grab().save(shots + name));
    }
#endif
};

QTEST_MAIN(TestMarkdownPreview)
#include "tst_markdown_preview.moc"
