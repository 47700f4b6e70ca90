// One computer of the two-computer sync test: the whole program (stores, window, editor) on a data
// directory of its own, run offscreen and driven line by line on standard input, the way a user would type.
//
// Commands (one per line, fields separated by a tab); each answers one line on standard output:
//   new <title> <text>   creates a note (as the New Note action does), types the title into the title field
//                        and the text into the content field; answers "ok <id>"
//   type <id> <text>     opens the note and types the text at the end of its content; answers "ok"
//   dump                 writes what waits and answers "notes <JSON array of {id, title, content}>"
//   quit                 writes what waits and ends

#include "main/app_scope.h"
#include "main/tamsel_notes_app.h"
#include "providers/note_provider.h"
#include "services/storage_mode_state.h"
#include "test_platform.h"
#include "widgets/editor/markdown_text_edit.h"
#include "widgets/window/frameless_window.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTest>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

void answer(const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

MarkdownTextEdit* contentField(QWidget* window) {
    for (MarkdownTextEdit* field : window->findChildren<MarkdownTextEdit*>()) {
        if (field->isVisible() && field->objectName() == QStringLiteral("noteContentField"))
            return field;
    }
    return nullptr;
}

QLineEdit* titleField(QWidget* window) {
    for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
        if (field->isVisible() && field->objectName() == QStringLiteral("noteTitleField"))
            return field;
    }
    return nullptr;
}

void typeInto(QWidget* field, const QString& text) {
    field->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(field, text);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: zeltrova_sync_peer <installation directory>\n");
        return 2;
    }
    // The program keeps its data in "data" beside the executable: here the directory given.
    StorageModeState mode;
    TestPaths paths;
    paths.executable = QString::fromLocal8Bit(argv[1]);
    paths.support = paths.executable + QStringLiteral("/support");
    TamselNotesApp root(&mode, &paths, nullptr, nullptr, {});
    root.window()->show();
    NoteProvider& notes = root.scope().notes();
    if (!QTest::qWaitFor([&] { return notes.isLoaded(); }, 30000)) {
        std::fprintf(stderr, "the notes did not load\n");
        return 1;
    }
    answer("ready");

    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        std::string raw;
        if (!std::getline(std::cin, raw)) {
            notes.flush();
            QCoreApplication::quit();
            return;
        }
        const QStringList fields = QString::fromStdString(raw).split(QLatin1Char('\t'));
        const QString& command = fields.first();
        if (command == QStringLiteral("new") && fields.size() == 3) {
            const Note created = notes.createNote();
            QCoreApplication::processEvents();
            QLineEdit* title = titleField(root.window());
            if (!title) {
                answer("error no title field");
                return;
            }
            title->selectAll();
            typeInto(title, fields[1]);
            typeInto(contentField(root.window()), fields[2]);
            answer("ok " + created.id.toUtf8());
        } else if (command == QStringLiteral("type") && fields.size() == 3) {
            notes.selectNote(fields[1]);
            QCoreApplication::processEvents();
            MarkdownTextEdit* content = contentField(root.window());
            if (!content) {
                answer("error no content field");
                return;
            }
            content->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(content, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(content, fields[2]);
            answer("ok");
        } else if (command == QStringLiteral("dump")) {
            notes.flush();
            QJsonArray all;
            for (const Note& note : notes.allNotes()) {
                all.append(QJsonObject{{QStringLiteral("id"), note.id},
                                       {QStringLiteral("title"), note.title},
                                       {QStringLiteral("content"), note.content}});
            }
            answer("notes " + QJsonDocument(all).toJson(QJsonDocument::Compact));
        } else if (command == QStringLiteral("quit")) {
            notes.flush();
            answer("bye");
            QCoreApplication::quit();
        } else {
            answer("error unknown command");
        }
    });
    return QApplication::exec();
}
