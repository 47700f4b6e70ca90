#include "../widgets/ui_sandbox.h"

#include "main/quit_signals.h"
#include "main/tamsel_notes_app.h"
#include "providers/future_wait.h"

#include <QFile>
#include <QTest>
#include <QTimer>

#include <csignal>

class QuitSignalsTest final : public QObject {
    Q_OBJECT

private slots:
    void terminate_quitsInOrderAndWritesPendingEdit();
};

void QuitSignalsTest::terminate_quitsInOrderAndWritesPendingEdit() {
    useAppStyle(true);
    UiSandbox sandbox;
    TamselNotesApp root(sandbox.state.get(), &sandbox.paths, nullptr, nullptr);
    NoteProvider& notes = root.scope().notes();
    QTRY_VERIFY(notes.isLoaded());
    QVERIFY(waitForFuture(notes.whenWritten()));
    const auto note = notes.selectedNote();
    QVERIFY(note);
    const QString typed = QStringLiteral("typed, then the session ended");
    notes.updateNoteContent(note->id, typed);

    QuitSignals quitSignals;
    int aboutToQuit = 0;
    connect(qApp, &QCoreApplication::aboutToQuit, this, [&] { ++aboutToQuit; });
    // The signal arrives while the event loop runs, as it would from the session or a terminal.
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); }); // a failing test must not hang
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(aboutToQuit, 1);

    QFile data(sandbox.workDir() + QStringLiteral("/zeltrova_data.json"));
    QVERIFY(data.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(data.readAll()).contains(typed));
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    useAppStyle();
    QuitSignalsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quit_signals.moc"
