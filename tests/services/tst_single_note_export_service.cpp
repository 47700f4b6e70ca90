/*
 * Checks that a single note becomes the right text and file in Markdown, plain text and HTML. Most
 * cases are table rows that call the service's static functions directly, so they need neither
 * dialog nor disk. HTML is compared with a page spelled out here, either whole or just its body
 * line, which is found by its position. The last two tests run the full export: a fake dialog
 * supplies the path, and the result is judged by the returned optional, the recorded dialog
 * request and what lies in a temporary directory.
 */
#include "fake_platform.h"
#include "services/single_note_export_service.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The page exactly as a browser should receive it, line by line.
QString expectedPage(const QString& escapedTitle, const QString& body) {
    // One entry per output line, so position matters: the body's `<div>` is entry 16 counting from
    // 0, and the tests that cut the body out rely on that number. Adding or removing a line above
    // it means changing them too.
    const QStringList lines = {
        QStringLiteral("<!DOCTYPE html>"),
        QStringLiteral("<html lang=\"en\">"),
        QStringLiteral("<head>"),
        QStringLiteral("  <meta charset=\"UTF-8\">"),
        QStringLiteral("  <title>") + escapedTitle + QStringLiteral("</title>"),
        QStringLiteral("  <style>"),
        QStringLiteral("    body { font-family: -apple-system, BlinkMacSystemFont, \"Segoe UI\", Roboto, Helvetica, "
                       "Arial, sans-serif; line-height: 1.6; color: #1f2937; background: #ffffff; max-width: "
                       "800px; margin: 40px auto; padding: 0 20px; }"),
        QStringLiteral("    h1 { color: #111827; border-bottom: 2px solid #e5e7eb; padding-bottom: 10px; "
                       "font-size: 24px; }"),
        QStringLiteral("    pre { background: #1f2937; color: #f3f4f6; padding: 16px; border-radius: 8px; "
                       "overflow-x: auto; font-family: Consolas, monospace; font-size: 13px; }"),
        QStringLiteral("    code { background: #f0f1f5; padding: 2px 6px; border-radius: 4px; font-family: "
                       "Consolas, monospace; color: #5e6ad2; font-size: 13px; }"),
        QStringLiteral("    pre code { background: none; color: inherit; padding: 0; }"),
        QStringLiteral("    blockquote { border-left: 4px solid #5e6ad2; margin: 0; padding-left: 16px; color: "
                       "#6b7280; font-style: italic; }"),
        QStringLiteral("  </style>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body>"),
        QStringLiteral("  <h1>") + escapedTitle + QStringLiteral("</h1>"),
        QStringLiteral("  <div>") + body + QStringLiteral("</div>"),
        QStringLiteral("</body>"),
        QStringLiteral("</html>"),
    };
    // Joining puts breaks between the lines only, so an exact match also requires that the page
    // ends at `</html>` without a final newline.
    return lines.join(u'\n');
}

// Cuts the converted note out of a full page. This works because line breaks in the content come
// out as `<br>`, which keeps the whole body on one line, and because the title "t" adds no lines
// of its own.
QString bodyOfPage(const QString& content) {
    const QStringList lines = SingleNoteExportService::fileText(content, QStringLiteral("html"), QStringLiteral("t"))
                                  .split(u'\n');
    // value() answers an empty string if the page has fewer lines, so a broken page shows up as a
    // failed comparison instead of an out-of-range access.
    const QString line = lines.value(16);
    // The opening part is 7 characters with its indent and the closing tag is 6, hence 13 in all:
    // a 20-character line holds a 7-character body.
    return line.mid(7, line.size() - 13); // inside "  <div>" ... "</div>"
}

} // namespace

// Qt Test runs each private slot as a test and pairs it with the slot of the same name plus
// "_data", whose rows it is run for one by one. Renaming one of a pair without the other separates
// the test from its rows.
class TestSingleNoteExportService : public QObject {
    Q_OBJECT

private slots:
    void titles_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("empty") << "" << "Untitled_Note" << "Untitled_Note";
        QTest::newRow("blank, ideographic space included")
            << QStringLiteral(" \t\u3000\u00a0") << "Untitled_Note" << "Untitled_Note";
        QTest::newRow("trimmed") << "  Plan  " << "Plan" << "Plan";
        // Each of the nine reserved characters becomes one underscore, while the base title keeps
        // them. Control characters, in the rows below, are removed without a replacement.
        QTest::newRow("reserved characters") << "a\\b/c:d*e?f\"g<h>i|j" << "a\\b/c:d*e?f\"g<h>i|j"
                                             << "a_b_c_d_e_f_g_h_i_j";
        // The file name drops what would cut it short or make it read otherwise; the title inside keeps all.
        const QChar nul(0);
        QTest::newRow("NUL inside") << QString("ab") + nul + "cd.md" << QString("ab") + nul + "cd.md"
                                    << "abcd.md";
        QTest::newRow("right-to-left override")
            << QStringLiteral("\u202Etxt.exe") << QStringLiteral("\u202Etxt.exe") << "txt.exe";
        QTest::newRow("embeddings, isolates and marks")
            << QStringLiteral(
                   "a\u202Ab\u202Bc\u202Cd\u202De\u2066f\u2067g\u2068h\u2069i\u200Ej\u200Fk\u061Cl")
            << QStringLiteral(
                   "a\u202Ab\u202Bc\u202Cd\u202De\u2066f\u2067g\u2068h\u2069i\u200Ej\u200Fk\u061Cl")
            << "abcdefghijkl";
        QTest::newRow("line break, tab, DEL and C1 controls")
            << QStringLiteral("a\nb\tc\u007Fd\u0085e\u009Ff")
            << QStringLiteral("a\nb\tc\u007Fd\u0085e\u009Ff") << "abcdef";
        // NUL is not white space, so trimming the base title takes only the last space. The file
        // name loses NUL, U+202E and U+0001, which leaves two spaces; the check for a blank name
        // therefore has to come after the removal.
        QTest::newRow("blank once the controls are gone")
            << QString(nul) + QStringLiteral(" \u202E\u0001 ")
            << QString(nul) + QStringLiteral(" \u202E\u0001") << "Untitled_Note";
        // The isolates shield the spaces from a trim of the raw title. Only trimming after they
        // are removed gives "Plan".
        QTest::newRow("spaces inside the controls trimmed")
            << QStringLiteral("\u2067  Plan \u2069") << QStringLiteral("\u2067  Plan \u2069") << "Plan";
        // The zero-width joiner and the soft hyphen belong to the same Unicode category (Cf) as
        // the direction marks above, so dropping that whole category would fail here.
        QTest::newRow("joiners and other format characters stay")
            << QStringLiteral("a\u200Db\u00ADc") << QStringLiteral("a\u200Db\u00ADc")
            << QStringLiteral("a\u200Db\u00ADc");
    }
    void titles() {
        QFETCH(QString, title);
        QFETCH(QString, base);
        QFETCH(QString, fileName);
        // Both functions get the raw title; the file name is not built from an already trimmed one
        // by the caller.
        QCOMPARE(SingleNoteExportService::baseTitle(title), base);
        QCOMPARE(SingleNoteExportService::fileNameTitle(title), fileName);
    }

    void fileText_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("expected");
        // The title is trimmed for the heading, but the content is copied as it is: its final
        // newline stays, and the row below, which has none, gets none added.
        QTest::newRow("md") << "md" << " Trip " << "- [ ] pack\n" << "# Trip\n\n- [ ] pack\n";
        QTest::newRow("md untitled") << "md" << "" << "x" << "# Untitled_Note\n\nx";
        // H and é take one unit each and the emoji takes two as a surrogate pair, so three visible
        // characters get four equals signs.
        QTest::newRow("txt underline counts UTF-16 units")
            << "txt" << QStringLiteral("Hé😀") << "**b**" << QStringLiteral("Hé😀\n====\n\n**b**");
        QTest::newRow("txt five characters") << "txt" << "Notes" << "a" << "Notes\n=====\n\na";
        QTest::newRow("unknown format is empty") << "pdf" << "t" << "x" << "";
        // Single quotes stay as they are, and the Markdown heading is not turned into a tag; only
        // its line break changes.
        QTest::newRow("html") << "html" << "A & <B> \"c\" 'd'" << "# Head\nx"
                              << expectedPage("A &amp; &lt;B&gt; &quot;c&quot; 'd'", "# Head<br>x");
    }
    void fileText() {
        QFETCH(QString, format);
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(QString, expected);
        QCOMPARE(SingleNoteExportService::fileText(content, format, title), expected);
    }

    void htmlBody_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("body");
        // The ampersand has to be replaced first. Done after `<`, it would turn the new `&lt;`
        // into `&amp;lt;`. An entity already typed in the note is text too, so `&amp;` becomes
        // `&amp;amp;`.
        QTest::newRow("escaping order") << "a&b <i> \"q\" &amp;" << "a&amp;b &lt;i&gt; &quot;q&quot; &amp;amp;";
        // The newline after the language goes with the opening fence. The one before the closing
        // fence stays inside the block as `<br>`, and the one after it follows the block.
        QTest::newRow("fence drops the language, keeps breaks")
            << "x\n```cpp\nint a;\nb();\n```\ny" << "x<br><pre><code>int a;<br>b();<br></code></pre><br>y";
        // Since "c++" does not fit the fence pattern, the inline rule takes over: the third
        // backtick opens a span that runs across lines to the next backtick, leaving two stray
        // backticks on either side.
        QTest::newRow("fence language with other characters is no block")
            << "```c++\nint a;\n```" << "``<code>c++<br>int a;<br></code>``";
        // A greedy match would run from the first fence to the last and give one block instead of
        // two.
        QTest::newRow("two fences match shortest") << "```\na\n```\n```\nb\n```"
                                                   << "<pre><code>a<br></code></pre><br><pre><code>b<br></code></pre>";
        // An inline span needs at least one character between its backticks, so the empty pair is
        // left alone.
        QTest::newRow("inline code") << "use `x < y` and ``" << "use <code>x &lt; y</code> and ``";
        QTest::newRow("nothing else converted") << "# H\n*e* [l](u) ![i](p)" << "# H<br>*e* [l](u) ![i](p)";
        QTest::newRow("markup in code stays text") << "```\n<script>alert(1)</script>\n```"
                                                   << "<pre><code>&lt;script&gt;alert(1)&lt;/script&gt;<br></code></pre>";
    }
    void htmlBody() {
        QFETCH(QString, content);
        QFETCH(QString, body);
        QCOMPARE(bodyOfPage(content), body);
    }

    void linksBetweenNotes_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expectedBody");
        // Must stay identical to the string in the test below, because the two text formats expect
        // the content back unchanged.
        const QString content = "See [[trip plan]], [[Budget|money]], [[Nowhere]] and `[[Budget]]`.";
        QTest::newRow("markdown keeps them as written") << "md" << content;
        QTest::newRow("plain text keeps them as written") << "txt" << content;
        // The linked note's own title, escaped like any text; an unresolved link shows the title written.
        QTest::newRow("html names the linked notes")
            << "html"
            << "See Trip &lt;Plan&gt;, Budget, Nowhere and <code>[[Budget]]</code>.";
    }
    void linksBetweenNotes() {
        QFETCH(QString, format);
        QFETCH(QString, expectedBody);
        const QString content = "See [[trip plan]], [[Budget|money]], [[Nowhere]] and `[[Budget]]`.";
        // The keys are lower case, yet `[[Budget]]` has to find "budget". The text after the bar,
        // "money", is not shown in HTML, where the linked note's title takes its place.
        const QHash<QString, QString> titles{{"trip plan", "Trip <Plan>"}, {"budget", "Budget"}};
        const QString file = SingleNoteExportService::fileText(content, format, "t", titles);
        if (format == u"html")
            QCOMPARE(file.split(u'\n').value(16).mid(7).chopped(6), expectedBody);
        else
            QVERIFY2(file.endsWith(expectedBody), qPrintable(file));
    }

    // Whatever the note holds, the page's only tags are the program's own.
    void html_noteCannotInjectMarkup() {
        const QString hostile = QStringLiteral("<script>alert('x')</script>\"><img src=x onerror=y>&lt;b&gt;");
        const QString page = SingleNoteExportService::fileText(
            hostile + QStringLiteral("\n`<b>`\n```\n</code></pre><script>\n```"), QStringLiteral("html"), hostile);
        QVERIFY(!page.contains(QLatin1String("<script")));
        QVERIFY(!page.contains(QLatin1String("<img")));
        QVERIFY(!page.contains(QLatin1String("<b>")));
        // The page's own attributes also end in `">`, but a newline follows each of those, so this
        // sequence could only come from the note or its title.
        QVERIFY(!page.contains(QLatin1String("\"><")));
        QVERIFY(page.contains(QLatin1String("<title>&lt;script&gt;alert('x')&lt;/script&gt;&quot;&gt;&lt;img src=x "
                                            "onerror=y&gt;&amp;lt;b&amp;gt;</title>")));
        // The one fence in the note accounts for the single `<pre>`; the closing tag written
        // inside it must come out escaped and not add to the count.
        QCOMPARE(page.count(QLatin1String("<pre>")), 1);
        QCOMPARE(page.count(QLatin1String("</pre>")), 1);
    }

    void export_writesChosenPathAsUtf8() {
        QTemporaryDir dir;
        // The odd suffix shows that the answered path is used as it stands: no ".html" is
        // appended, though the format is HTML.
        const QString path = dir.filePath(QStringLiteral("out.whatever"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("a much longer previous file that must be gone");
        old.close();

        // Declared before the service, which is given its address, so it is destroyed after it.
        FakeFileDialogs dialogs;
        dialogs.saveAnswer = path;
        const SingleNoteExportService service(&dialogs);
        QCOMPARE(service.exportSingleNote(QStringLiteral("日本語 ✓"), QStringLiteral("html"), QStringLiteral("a/b: c?")),
                 std::optional<QString>(path));
        QCOMPARE(dialogs.saveRequests.size(), 1);
        QCOMPARE(dialogs.saveRequests[0].title, QStringLiteral("Export Note as HTML"));
        QCOMPARE(dialogs.saveRequests[0].suggestedName, QStringLiteral("a_b_ c_.html"));
        QCOMPARE(dialogs.saveRequests[0].extensions, QStringList{QStringLiteral("html")});

        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), SingleNoteExportService::fileText(QStringLiteral("日本語 ✓"), QStringLiteral("html"),
                                                                       QStringLiteral("a/b: c?"))
                                        .toUtf8());
    }

    void export_cancelOrFailureAnswersNothing() {
        QTemporaryDir dir;
        FakeFileDialogs dialogs;
        const SingleNoteExportService service(&dialogs);
        QCOMPARE(service.exportSingleNote(QStringLiteral("x"), QStringLiteral("md"), QString()), std::nullopt);
        // The name is suggested even though the dialog then gives no path, and an empty title
        // still yields a usable one.
        QCOMPARE(dialogs.saveRequests.value(0).suggestedName, QStringLiteral("Untitled_Note.md"));
        QVERIFY(QDir(dir.path()).isEmpty());

        // The parent directories do not exist, and the export must fail instead of creating them.
        dialogs.saveAnswer = dir.filePath(QStringLiteral("missing/dir/out.md"));
        QCOMPARE(service.exportSingleNote(QStringLiteral("x"), QStringLiteral("md"), QString()), std::nullopt);
        dialogs.saveAnswer = dir.path(); // a directory, not a file
        QCOMPARE(service.exportSingleNote(QStringLiteral("x"), QStringLiteral("md"), QString()), std::nullopt);
        // A NUL would make the system write a shorter name than the one answered.
        dialogs.saveAnswer = dir.filePath(QStringLiteral("cut")) + QChar(0) + QStringLiteral(".md");
        QCOMPARE(service.exportSingleNote(QStringLiteral("x"), QStringLiteral("md"), QString()), std::nullopt);
        // Covers all the failed attempts at once: no "missing" directory was made and no file
        // called "cut" was left behind.
        QVERIFY(QDir(dir.path()).isEmpty());
    }
};

// A core application without a GUI is enough, since the dialogs are faked. The moc output is
// included below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestSingleNoteExportService)
#include "tst_single_note_export_service.moc"
