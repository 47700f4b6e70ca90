/*
 * Drives the link, image and export dialogs with clicks and keys, as a user would, and checks what
 * comes out: signals, clipboard, files on disk and the toast on the window. A test opens a dialog
 * over the shared window, with fakes in place of the file pickers and the opener, then reads back
 * both the dialog and what the fakes recorded. A fake picker that was given no answer acts as a
 * user who cancels. init() makes the window and empties the fakes, so no test depends on what an
 * earlier one left behind.
 */
#include "fake_platform.h"
#include "ui_sandbox.h"

#include "services/image_decoding.h"
#include "services/single_note_export_service.h"
#include "widgets/dialogs/export_note_dialog.h"
#include "widgets/dialogs/image_processor_dialog.h"
#include "widgets/dialogs/image_stage.h"
#include "widgets/dialogs/link_insert_dialog.h"
#include "widgets/preview/markdown_preview_resources.h"
#include "widgets/shared/tamsel_icon_button.h"
#include "widgets/shared/toast_host.h"

#include <QTimer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

// Qt Test finds the private slots through the meta-object and runs them in order of declaration; a
// slot ending in _data supplies the rows for the test it is named after. One object serves the
// whole run, so member values outlive a test unless init() or cleanup() resets them.
class TestToolDialogs : public QObject {
    Q_OBJECT

private:
    // Made in init() and deleted in cleanup(), so a data row gets a window of its own. Toasts are
    // looked up on it with ToastHost::of().
    QWidget* m_window = nullptr;
    // Tests set openAnswer, folderAnswer or saveAnswer before clicking; openAsked and saveRequests
    // then tell how often, and with what, a dialog asked. Dialogs get its address, so init()
    // assigns over the object instead of making a new one.
    FakeFileDialogs m_dialogs;
    // Holds the paths it was asked to open, in order, so a test can compare the list exactly.
    RecordingOpener m_opener;

    // Returns the pointer with its concrete type, so a test can construct a dialog, open it and go
    // on to its own accessors in one statement.
    template <typename Dialog>
    Dialog* openDialog(Dialog* dialog) {
        dialog->open();
        return dialog;
    }

private slots:
    // Runs before every data row. Dark style is the default here; render() calls useAppStyle()
    // again for its light row.
    void init() {
        useAppStyle(true);
        m_window = new QWidget;
        m_window->resize(1000, 700);
        m_window->show();
        // Clicks, focus and grabs need a window that is really on screen, so wait for it instead
        // of going on right after show().
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // Drops both the answers and the recorded requests of the row before. Without this, a
        // leftover saveAnswer would turn the cancelled export below into a real one, and the
        // request counts would not start at zero.
        m_dialogs = FakeFileDialogs();
        m_opener.opened.clear();
    }
    void cleanup() {
        // The hook is static and so outlives the dialogs and the test. Clearing it here, and not
        // at the end of the test that sets it, also covers a test that returned early from a
        // failed check.
        ModalDialog::setOpenHook({});
        delete m_window;
    }

    // Writes pictures of the three dialogs when ZELTROVA_SHOTS names a directory.
    void render_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << true;
        QTest::newRow("light") << false;
    }
    // One row writes four pictures: link, viewer and the export dialog in two languages. The dark
    // row, for example, gives link_dark.png, viewer_dark.png, export_en_dark.png and
    // export_ja_dark.png.
    void render() {
        QFETCH(bool, dark);
        const QString shots = qEnvironmentVariable("ZELTROVA_SHOTS");
        if (shots.isEmpty())
            QSKIP("set ZELTROVA_SHOTS to a directory to write pictures");
        // Must come before the dialogs are built, since init() has already set the dark style for
        // this row too.
        useAppStyle(dark);
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("screenshot_with_a_long_name.png"));
        QImage image(640, 360, QImage::Format_RGB32);
        image.fill(QColor(0x3B82F6));
        image.save(picture);
        const QString suffix = dark ? "_dark.png" : "_light.png";
        auto* link = openDialog(new LinkInsertDialog(QStringLiteral("Docs"), &m_dialogs, m_window));
        // Grabs the window and not the dialog, so the picture shows the dialog in its place over
        // the window.
        QVERIFY(m_window->grab().save(shots + "/link" + suffix));
        // Deleted before the next one opens, or the next picture would show both dialogs.
        delete link;
        auto* viewer = openDialog(new ImageProcessorDialog(picture, &m_opener, m_window));
        QVERIFY(m_window->grab().save(shots + "/viewer" + suffix));
        delete viewer;
        for (AppLanguage language : {AppLanguage::en, AppLanguage::ja}) {
            // A sandbox for each language, so the language set in one pass does not carry over to
            // the next.
            UiSandbox sandbox;
            QVERIFY(sandbox.loadStores());
            sandbox.scope->locale().setLanguage(language);
            auto* exporter = openDialog(new ExportNoteDialog(QStringLiteral("x"), QStringLiteral("t"),
                                                             &sandbox.scope->locale(), &m_dialogs, m_window));
            QVERIFY(m_window->grab().save(shots + (language == AppLanguage::ja ? "/export_ja" : "/export_en") + suffix));
            // The dialog was given the address of the sandbox's locale, so it has to go before the
            // sandbox ends with this pass of the loop.
            delete exporter;
        }
    }

    // ---- Link dialog

    void link_result_data() {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("result"); // empty: no link
        QTest::newRow("target twice without display") << "" << " https://e.org " << "[https://e.org](https://e.org)";
        QTest::newRow("trimmed display") << "  Docs " << "file:///a%20b" << "[Docs](file:///a%20b)";
        QTest::newRow("only spaces") << "   " << "   " << "";
        QTest::newRow("brackets kept") << "a]b(" << "x)y" << "[a]b(](x)y)";
    }
    // Types into both fields, presses Enter, then clicks Insert. An empty expected result still
    // has to close the dialog, but without linkComposed.
    void link_result() {
        QFETCH(QString, display);
        QFETCH(QString, target);
        QFETCH(QString, result);
        auto* dialog = openDialog(new LinkInsertDialog(QString(), &m_dialogs, m_window));
        QTest::keyClicks(dialog->displayField(), display);
        QTest::keyClicks(dialog->targetField(), target);
        // Both spies are set up before Enter is pressed, so a link wrongly composed by Enter would
        // show up as a second signal in the count below.
        QSignalSpy closed(dialog, &ModalDialog::closed);
        QSignalSpy composed(dialog, &LinkInsertDialog::linkComposed);
        // Enter in a field inserts nothing.
        QTest::keyClick(dialog->targetField(), Qt::Key_Return);
        QCOMPARE(closed.size(), 0);
        QTest::mouseClick(dialog->insertButton(), Qt::LeftButton);
        QCOMPARE(closed.size(), 1);
        // The count is compared before the argument is read, so composed[0][0] is not reached with
        // an empty list.
        QCOMPARE(composed.size(), result.isEmpty() ? 0 : 1);
        if (!result.isEmpty())
            QCOMPARE(composed[0][0].toString(), result);
    }

    // Walks one dialog through its pickers in sequence; each step starts from the field contents
    // the step before left, so the order of the blocks matters.
    void link_pickersAndWebButton() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("my notes.md"));
        auto* dialog = openDialog(new LinkInsertDialog(QStringLiteral("Typed"), &m_dialogs, m_window));
        QCOMPARE(dialog->displayField()->text(), QStringLiteral("Typed"));

        // A cancelled picker changes nothing.
        QTest::mouseClick(dialog->fileButton(), Qt::LeftButton);
        // Proves that the click did reach the picker. Without it, an empty target could just as
        // well mean a button that does nothing.
        QCOMPARE(m_dialogs.openAsked, 1);
        QCOMPARE(dialog->targetField()->text(), QString());

        // A picked file fills the target and keeps a typed display text.
        m_dialogs.openAnswer = file;
        QTest::mouseClick(dialog->fileButton(), Qt::LeftButton);
        // The target is a percent-encoded file URL and not a path. The next two checks spell out
        // both ends of it, so the expectation does not rest on QUrl alone: "my notes.md" has to
        // end as my%20notes.md.
        QCOMPARE(dialog->targetField()->text(), QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded));
        QVERIFY(dialog->targetField()->text().startsWith(QLatin1String("file:///")));
        QVERIFY(dialog->targetField()->text().endsWith(QLatin1String("/my%20notes.md")));
        QCOMPARE(dialog->displayField()->text(), QStringLiteral("Typed"));

        // Web URL replaces a target that is not a web address, keeps one that is.
        QTest::mouseClick(dialog->webUrlButton(), Qt::LeftButton);
        QCOMPARE(dialog->targetField()->text(), QStringLiteral("https://"));
        // Uses http, not https, to show that either scheme counts as a web address to be kept.
        dialog->targetField()->setText(QStringLiteral("http://kept"));
        QTest::mouseClick(dialog->webUrlButton(), Qt::LeftButton);
        QCOMPARE(dialog->targetField()->text(), QStringLiteral("http://kept"));

        // A folder fills an empty display text with its name.
        dialog->displayField()->clear();
        // The display text was cleared just before, because text that is present would be kept, as
        // with the file above. The name expected is the last component of the path.
        m_dialogs.folderAnswer = dir.path();
        QTest::mouseClick(dialog->folderButton(), Qt::LeftButton);
        QCOMPARE(dialog->displayField()->text(), QFileInfo(dir.path()).fileName());
        QCOMPARE(dialog->targetField()->text(), QUrl::fromLocalFile(dir.path()).toString(QUrl::FullyEncoded));

        // Every control has a name for assistive technology.
        for (QWidget* control : QList<QWidget*>{dialog->displayField(), dialog->targetField(), dialog->webUrlButton(),
                                                dialog->fileButton(), dialog->folderButton(), dialog->cancelButton(),
                                                dialog->insertButton()})
            QVERIFY(!control->accessibleName().isEmpty());
    }

    // ask() returns only once the dialog has been answered, so the test cannot click after calling
    // it. The open hook gets hold of the dialog and schedules the answer.
    void link_askWaitsForTheAnswer() {
        ModalDialog::setOpenHook([](ModalDialog* dialog) {
            auto* link = qobject_cast<LinkInsertDialog*>(dialog);
            // A zero timer fires when control is back in an event loop, which here is the one
            // ask() waits in, so the answer comes after the dialog has opened. With the dialog as
            // context object, the call is dropped if the dialog goes first.
            QTimer::singleShot(0, link, [link] {
                link->targetField()->setText(QStringLiteral("https://e.org"));
                link->insertButton()->click();
            });
        });
        QCOMPARE(LinkInsertDialog::ask(m_window, QStringLiteral("Site"), &m_dialogs),
                 std::optional<QString>(QStringLiteral("[Site](https://e.org)")));
        // Setting a hook replaces the one before. Dismissing must give nullopt, which callers can
        // tell apart from a composed text.
        ModalDialog::setOpenHook([](ModalDialog* dialog) { QTimer::singleShot(0, dialog, &ModalDialog::dismiss); });
        QCOMPARE(LinkInsertDialog::ask(m_window, QStringLiteral("Site"), &m_dialogs), std::nullopt);
    }

    // ---- Image viewer

    void image_nameAndSize_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("windows") << "C:\\Users\\me\\Pictures\\cat.png" << "cat.png";
        QTest::newRow("posix") << "/home/me/dog.jpg" << "dog.jpg";
        QTest::newRow("mixed") << "C:\\a/b\\c/d.gif" << "d.gif";
    }
    void image_nameAndSize() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(ImageProcessorDialog::fileNameOf(path), name);
        // The paths in the table are not expected to exist. A missing file reads "0 KB", while an
        // existing empty file reads "0.0 KB", as the loop below checks.
        QCOMPARE(ImageProcessorDialog::sizeTextOf(path), QStringLiteral("0 KB"));
        QTemporaryDir dir;
        // Bytes are divided by 1024 and shown with one decimal: 1536 gives 1.5, 100 gives 0.098
        // and so 0.1, and 1075 gives 1.0498, which still rounds down to 1.0.
        for (const auto& [bytes, text] : {std::pair{1536, "1.5 KB"}, {100, "0.1 KB"}, {0, "0.0 KB"}, {1075, "1.0 KB"}}) {
            QFile file(dir.filePath(QStringLiteral("f%1").arg(bytes)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(bytes, 'x'));
            // The size is read from disk, so the buffered bytes have to be written out first.
            file.close();
            QCOMPARE(ImageProcessorDialog::sizeTextOf(file.fileName()), QString::fromLatin1(text));
        }
    }

    // Three cases, told apart by content and presence: a readable picture, a file named .png that
    // holds text, and no file at all. The last two must give different messages.
    void image_stageShowsImageOrWhy() {
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("good.png"));
        QImage image(300, 150, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(good));
        const QString broken = dir.filePath(QStringLiteral("broken.png"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not an image");
        file.close();

        auto* viewer = openDialog(new ImageProcessorDialog(good, &m_opener, m_window));
        QVERIFY(viewer->stage()->hasImage());
        // The panel is 720 x 540 although the picture is only 300 x 150.
        QCOMPARE(viewer->panel()->size(), QSize(720, 540));
        delete viewer;
        viewer = openDialog(new ImageProcessorDialog(broken, &m_opener, m_window));
        QVERIFY(viewer->stage()->errorText().startsWith(QLatin1String("Error loading image: ")));
        // The prefix is 21 characters long, so a longer text means that a reason follows it.
        QVERIFY(viewer->stage()->errorText().size() > 21);
        delete viewer;
        viewer = openDialog(new ImageProcessorDialog(dir.filePath(QStringLiteral("gone.png")), &m_opener, m_window));
        QCOMPARE(viewer->stage()->errorText(), QStringLiteral("File not found"));
        QCOMPARE(viewer->sizeLabel()->text(), QStringLiteral("0 KB"));
        delete viewer;
    }

    // Decoded whole, a 7000 x 7000 picture needs more than the image reader allows for one image (128 MB);
    // the preview decodes it at the size shown, and so must the viewer.
    void image_viewerShowsWhatThePreviewShows_data() {
        QTest::addColumn<QSize>("size"); // none: a file that is no image
        QTest::newRow("small") << QSize(300, 150);
        QTest::newRow("7000 x 7000") << QSize(7000, 7000);
        QTest::newRow("wide, beyond the limit") << QSize(12000, 3000);
        QTest::newRow("no image") << QSize();
    }
    // Asks the preview's own functions whether they can show the file, then requires the same of
    // the viewer.
    void image_viewerShowsWhatThePreviewShows() {
        QFETCH(QSize, size);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("picture.png"));
        // A default QSize is invalid, which marks the row whose file is no image. That file is
        // closed by its destructor at the end of the branch, before anything reads it.
        if (size.isValid()) {
            QImage image(size, QImage::Format_RGB888);
            image.fill(Qt::darkCyan);
            QVERIFY(image.save(path));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not an image");
        }
        const QSizeF shownInPreview =
            MarkdownPreviewResources::shownImageSize(ImageDecoding::uprightSize(path), 600);
        const bool previewShows =
            !MarkdownPreviewResources::roundedPicture(path, shownInPreview, shownInPreview.toSize()).isNull();
        // Checks the preview against the row as well; otherwise the comparison with the viewer
        // would pass when neither showed anything.
        QCOMPARE(previewShows, size.isValid());
        auto* viewer = openDialog(new ImageProcessorDialog(path, &m_opener, m_window));
        QCOMPARE(viewer->stage()->hasImage(), previewShows);
        if (previewShows) {
            const QRectF shown = viewer->stage()->imageRect();
            // Compares proportions and not sizes, since the viewer scales to its own stage. For
            // 12000 x 3000 the ratio must be within 0.01 of 4.
            QVERIFY(qAbs(shown.width() / shown.height() - qreal(size.width()) / size.height()) < 0.01);
        }
        delete viewer;
    }

    // Runs through fit, zoom in, zoom out and drag on one stage, each part starting where the last
    // one ended.
    void image_zoomStaysWithinBounds() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("z.png"));
        QImage(200, 200, QImage::Format_RGB32).save(path);
        auto* viewer = openDialog(new ImageProcessorDialog(path, &m_opener, m_window));
        ImageStage* stage = viewer->stage();
        const QRectF fitted = stage->imageRect();
        // One pixel of slack on each side leaves room for rounding in the fitted rectangle.
        QVERIFY(QRectF(stage->rect()).adjusted(-1, -1, 1, 1).contains(fitted));
        // Sends one wheel step at the centre of the stage. An angle delta of 120 is one notch of a
        // common mouse wheel; the pixel delta stays empty, as with a mouse that reports notches
        // only.
        auto wheel = [stage](int delta) {
            QWheelEvent event(QPointF(stage->rect().center()), stage->mapToGlobal(QPointF(stage->rect().center())),
                              QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(stage, &event);
        };
        for (int i = 0; i < 20; ++i)
            wheel(120);
        QCOMPARE(stage->zoom(), ImageStage::maxZoom);
        // Twice as many steps as on the way in, because this run starts at the maximum and has to
        // pass the starting zoom to reach the minimum.
        for (int i = 0; i < 40; ++i)
            wheel(-120);
        QCOMPARE(stage->zoom(), ImageStage::minZoom);
        // Taken after zooming, so the difference below comes from the drag alone: from (100, 100)
        // to (140, 120) the picture must move by exactly (40, 20).
        const QPointF before = stage->imageRect().center();
        QTest::mousePress(stage, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(stage, QPoint(140, 120));
        QTest::mouseRelease(stage, Qt::LeftButton, {}, QPoint(140, 120));
        QCOMPARE(stage->imageRect().center(), before + QPointF(40, 20));
    }

    // The path leads to no file, so copy and open are shown to work without a picture. Both must
    // pass on the plain path, space included, and not an encoded URL.
    void image_buttons() {
        const QString path = QStringLiteral("/nowhere/pic one.png");
        auto* viewer = openDialog(new ImageProcessorDialog(path, &m_opener, m_window));
        QTest::mouseClick(viewer->copyPathButton(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), path);
        QCOMPARE(ToastHost::of(m_window)->currentText(), QStringLiteral("Image path copied to clipboard"));
        QTest::mouseClick(viewer->openButton(), Qt::LeftButton);
        QCOMPARE(m_opener.opened, QStringList{path});
        QVERIFY(viewer->isOpen()); // the viewer stays open
        QSignalSpy closed(viewer, &ModalDialog::closed);
        QTest::mouseClick(viewer->closeButton(), Qt::LeftButton);
        QCOMPARE(closed.size(), 1);

        // The first viewer is closed by now, so the icon in the corner needs one of its own.
        auto* second = openDialog(new ImageProcessorDialog(path, &m_opener, m_window));
        QSignalSpy closedByIcon(second, &ModalDialog::closed);
        QTest::mouseClick(second->closeIconButton(), Qt::LeftButton);
        QCOMPARE(closedByIcon.size(), 1);
    }

    // A name of 304 characters has to give way inside the panel instead of pushing the size and
    // the close icon out of it.
    void image_longNameKeepsSizeAndCloseVisible() {
        const QString path = QStringLiteral("/tmp/") + QString(300, u'n') + QStringLiteral(".png");
        auto* viewer = openDialog(new ImageProcessorDialog(path, &m_opener, m_window));
        // Lets pending layout work run, so the geometries read below are the final ones.
        QCoreApplication::processEvents();
        const QRect panel = viewer->panel()->rect();
        // geometry() is relative to a widget's parent while rect() starts at (0, 0), so these
        // checks count on the widgets being laid out in the panel's own coordinates.
        QVERIFY(panel.contains(viewer->sizeLabel()->geometry()));
        QVERIFY(panel.contains(viewer->closeIconButton()->geometry()));
        QVERIFY(viewer->nameLabel()->width() < 720);
    }

    // ---- Export dialog

    void export_writesAndTellsWhere_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("toast");
        QTest::newRow("md") << "md" << "Exported Markdown note to ";
        QTest::newRow("txt") << "txt" << "Exported Plain Text note to ";
        QTest::newRow("html") << "html" << "Exported Standalone HTML note to ";
    }
    // The format string is at once the key of the entry clicked, the file's extension and the
    // argument of the service. With no locale given, the toast is in English.
    void export_writesAndTellsWhere() {
        QFETCH(QString, format);
        QFETCH(QString, toast);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.") + format);
        m_dialogs.saveAnswer = path;
        auto* dialog = openDialog(new ExportNoteDialog(QStringLiteral("Body <b>"), QStringLiteral("T/1"), nullptr,
                                                       &m_dialogs, m_window));
        QSignalSpy closed(dialog, &ModalDialog::closed);
        QTest::mouseClick(dialog->entry(format), Qt::LeftButton);
        QCOMPARE(closed.size(), 1);
        // The slash in "T/1" cannot stand in a file name and becomes an underscore. value(0) gives
        // an empty request when none was recorded, so a missing request fails the comparison
        // instead of reading past the end.
        QCOMPARE(m_dialogs.saveRequests.value(0).suggestedName, QStringLiteral("T_1.") + format);
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The service is given the title as typed, "T/1", and not the cleaned file name. The bytes
        // on disk must be its text in UTF-8.
        QCOMPARE(written.readAll(),
                 SingleNoteExportService::fileText(QStringLiteral("Body <b>"), format, QStringLiteral("T/1")).toUtf8());
        QCOMPARE(ToastHost::of(m_window)->currentText(), toast + path);
    }

    // The user accepts the name suggested: what is written and what the toast names is that name, whatever
    // the title holds.
    void export_titleWithControlsWritesTheSuggestedName() {
        // The shared fake returns an answer fixed in advance; this one has to build its answer
        // from the name the dialog suggests.
        struct AcceptSuggestion final : FileDialogs {
            QString directory;
            std::optional<QString> saveFile(const QString&, const QString& suggestedName,
                                            const QStringList&) override {
                return directory + u'/' + suggestedName;
            }
            std::optional<QString> openFile(const QStringList&) override { return std::nullopt; }
            std::optional<QString> pickFolder() override { return std::nullopt; }
        };
        QTemporaryDir dir;
        AcceptSuggestion dialogs;
        dialogs.directory = dir.path();
        // The title holds a NUL and a right-to-left override. Both are dropped from the suggested
        // name while the space stays, which gives "PlanB gpj.exe" plus ".md".
        const QString title = QStringLiteral("Plan") + QChar(0) + QStringLiteral("B \u202Egpj.exe");
        auto* dialog =
            openDialog(new ExportNoteDialog(QStringLiteral("x"), title, nullptr, &dialogs, m_window));
        QTest::mouseClick(dialog->entry(QStringLiteral("md")), Qt::LeftButton);
        const QString written = dir.filePath(QStringLiteral("PlanB gpj.exe.md"));
        // Comparing the whole listing also shows that no second file was written under another
        // name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("PlanB gpj.exe.md")});
        QCOMPARE(ToastHost::of(m_window)->currentText(),
                 QStringLiteral("Exported Markdown note to ") + written);
    }

    // Covers two ways out: cancelling the picker after choosing a format, and the dialog's own
    // Cancel button.
    void export_cancelShowsNothing() {
        auto* dialog =
            openDialog(new ExportNoteDialog(QStringLiteral("x"), QStringLiteral("t"), nullptr, &m_dialogs, m_window));
        QTest::mouseClick(dialog->entry(QStringLiteral("md")), Qt::LeftButton);
        // The picker was asked and gave no answer, so the missing toast is due to the cancel and
        // not to a click that went nowhere.
        QCOMPARE(m_dialogs.saveRequests.size(), 1);
        QVERIFY(!ToastHost::of(m_window)->isShowing());

        auto* again =
            openDialog(new ExportNoteDialog(QStringLiteral("x"), QStringLiteral("t"), nullptr, &m_dialogs, m_window));
        QSignalSpy closed(again, &ModalDialog::closed);
        QTest::mouseClick(again->cancelButton(), Qt::LeftButton);
        QCOMPARE(closed.size(), 1);
        // Still the one request from the first dialog: Cancel closes without asking for a file.
        QCOMPARE(m_dialogs.saveRequests.size(), 1);
    }
};

// Supplies main() with a QApplication. The moc include below is needed because a class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestToolDialogs)
#include "tst_tool_dialogs.moc"
