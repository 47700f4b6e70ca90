// The note list's model against the store it follows: whatever the store does, the rows equal
// filteredNoteIds(), and the row signals the model sends describe exactly how its rows changed.

#include "note_sandbox.h"

#include "widgets/note_list/note_list_model.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTest>

namespace {

// The rows as a view would know them from the model's signals alone (nothing read back but the inserted
// rows' ids): a row signal that names the wrong rows leaves this copy different from the model's.
class SignalMirror final {
public:
    explicit SignalMirror(const NoteListModel& model) : m_ids(model.noteIds()) {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                         [this, &model](const QModelIndex&, int first, int last) {
                             for (int row = first; row <= last; ++row)
                                 m_ids.insert(row, model.noteIdAt(row));
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model,
                         [this](const QModelIndex&, int first, int last) { m_ids.remove(first, last - first + 1); });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &model,
                         [this](const QModelIndex&, int first, int last, const QModelIndex&, int destination) {
                             const QStringList moved = m_ids.mid(first, last - first + 1);
                             m_ids.remove(first, moved.size());
                             // The destination counts rows before the moved ones were taken out.
                             const int at = destination > first ? destination - int(moved.size()) : destination;
                             for (int k = 0; k < moved.size(); ++k)
                                 m_ids.insert(at + k, moved[k]);
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &model,
                         [this, &model] { m_ids = model.noteIds(); ++resets; });
    }

    const QStringList& ids() const { return m_ids; }
    int resets = 0;

private:
    QStringList m_ids;
};

// Folders: f1, f2 (protected, password "secret"), f3. Notes spread over them, with tags, pins, favourites
// and a few in the trash, so that every view starts with rows.
AppData startDatabase() {
    AppData data;
    data.folders = {folderRecord("f1", "Alpha", 0),
                    folderRecord("f2", "Beta", 1, false, true, NoteProvider::passwordCheckValue("secret")),
                    folderRecord("f3", "Gamma", 2)};
    const QStringList titles{"apple", "Banana", "cherry", "date", "Elder", "fig", "grape", "Honeydew",
                             "kiwi",  "lemon",  "mango",  "nut",  "olive", "pear", "quince"};
    for (int i = 0; i < titles.size(); ++i) {
        Note note = noteRecord(QStringLiteral("n%1").arg(i), QStringLiteral("f%1").arg(i % 3 + 1), titles[i],
                               (i * 7) % 15, (i * 11) % 15);
        note.content = QStringLiteral("text %1 #tag%2").arg(titles[i]).arg(i % 4);
        note.tags = {QStringLiteral("Plan%1").arg(i % 3)};
        note.orderIndex = (i * 5) % 15;
        note.isPinned = i % 5 == 0;
        note.isFavorite = i % 4 == 1;
        note.isDeleted = i % 6 == 5;
        if (note.isDeleted)
            note.deletedAt = at(60 + i);
        data.notes << note;
    }
    return data;
}

} // namespace

class TestNoteListModel : public QObject {
    Q_OBJECT

private slots:
    void randomOperations_rowsFollowTheStore_data() {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("steps");
        for (quint32 seed : {1u, 2u, 3u, 5u, 8u, 13u, 21u, 34u})
            QTest::addRow("seed %u", seed) << seed << 120;
    }

    // Random sequences of what a user does (seeded, so a failure repeats): the model, checked by the model
    // tester throughout, shows the store's view after every step, and its signals carry a copy of its rows
    // along with it. Steps are applied one at a time or gathered over a few operations, as a burst of
    // changes within one pass of the event loop is.
    void randomOperations_rowsFollowTheStore() {
        QFETCH(quint32, seed);
        QFETCH(int, steps);
        NoteSandbox sandbox;
        sandbox.writeData(startDatabase());
        auto store = sandbox.start();
        QVERIFY(store);

        NoteListModel model(store.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        SignalMirror mirror(model);
        QRandomGenerator random(seed);

        const QStringList views{NoteProvider::allViewId, NoteProvider::favoritesViewId, NoteProvider::trashViewId,
                                "f1", "f2", "f3"};
        const QStringList queries{"", "", "a", "an", "#plan1", "#tag2", "plan", "E", "text n", "zz"};
        const QList<NoteSortOrder> orders{NoteSortOrder::manual,   NoteSortOrder::updatedAtDesc,
                                          NoteSortOrder::updatedAtAsc, NoteSortOrder::titleAsc,
                                          NoteSortOrder::titleDesc, NoteSortOrder::createdAtDesc};
        const auto anyNote = [&]() -> QString {
            const QList<Note> all = store->allNotes();
            return all.isEmpty() ? QString() : all[random.bounded(int(all.size()))].id;
        };
        const auto shownNote = [&]() -> QString {
            const QStringList shown = store->filteredNoteIds();
            return shown.isEmpty() ? anyNote() : shown[random.bounded(int(shown.size()))];
        };

        QStringList log;
        for (int step = 0; step < steps; ++step) {
            const int op = random.bounded(15);
            const QString id = random.bounded(3) ? shownNote() : anyNote();
            switch (op) {
            case 0:
                store->createNote();
                log << "create";
                break;
            case 1: {
                const QString title = QStringLiteral("%1 edited %2").arg(QChar(u'a' + random.bounded(26))).arg(step);
                store->updateNoteTitle(id, title);
                log << "title " + id + " " + title;
                break;
            }
            case 2:
                store->updateNoteContent(id, QStringLiteral("an edit #tag%1").arg(random.bounded(4)));
                log << "content " + id;
                break;
            case 3:
                store->softDeleteNote(id);
                log << "delete " + id;
                break;
            case 4:
                store->restoreNote(id);
                log << "restore " + id;
                break;
            case 5: {
                const QString folder = QStringLiteral("f%1").arg(random.bounded(3) + 1);
                store->updateNoteFolder(id, folder);
                log << "move " + id + " to " + folder;
                break;
            }
            case 6:
                store->toggleNotePin(id);
                log << "pin " + id;
                break;
            case 7:
                store->toggleNoteFavorite(id);
                log << "favourite " + id;
                break;
            case 8: {
                const QString query = queries[random.bounded(int(queries.size()))];
                store->setSearchQuery(query);
                log << "search '" + query + "'";
                break;
            }
            case 9: {
                const NoteSortOrder order = orders[random.bounded(int(orders.size()))];
                store->setSortOrder(order);
                log << QStringLiteral("sort %1").arg(int(order));
                break;
            }
            case 10: {
                const QString view = views[random.bounded(int(views.size()))];
                store->selectFolder(view);
                log << "view " + view;
                break;
            }
            case 11: {
                const int count = store->filteredNoteCount();
                if (count > 1) {
                    const int from = random.bounded(count);
                    const int to = random.bounded(count);
                    store->reorderNotes(from, to);
                    log << QStringLiteral("reorder %1 %2").arg(from).arg(to);
                }
                break;
            }
            case 12:
                if (random.bounded(2))
                    store->unlockFolder("f2", "secret");
                else
                    store->lockFolder("f2");
                log << "lock or unlock f2";
                break;
            case 13:
                store->duplicateNote(id);
                log << "duplicate " + id;
                break;
            case 14:
                store->permanentlyDeleteNote(id);
                log << "delete for good " + id;
                break;
            }
            // Apply now, through the event loop, or gather with the next operations.
            const int apply = random.bounded(4);
            if (apply == 0) {
                model.flushPending();
            } else if (apply == 1) {
                QCoreApplication::processEvents();
                // A write taken in meanwhile may have told of more changes, which the next pass applies.
                if (model.hasPending())
                    model.flushPending();
            } else {
                continue;
            }
            QVERIFY2(model.noteIds() == store->filteredNoteIds(), qPrintable(log.join(" | ")));
            QVERIFY2(mirror.ids() == model.noteIds(), qPrintable(log.join(" | ")));
        }
        model.flushPending();
        QVERIFY2(model.noteIds() == store->filteredNoteIds(), qPrintable(log.join(" | ")));
        QVERIFY2(mirror.ids() == model.noteIds(), qPrintable(log.join(" | ")));
        QVERIFY(store->flush());
    }

    // Single edits of the view arrive as row moves, insertions and removals, never as a reset: the part of
    // the model that has no other oracle than the rows it ends with.
    void singleEdits_areRowSignalsNotResets() {
        NoteSandbox sandbox;
        sandbox.writeData(startDatabase());
        auto store = sandbox.start();
        QVERIFY(store);
        store->setSortOrder(NoteSortOrder::titleAsc);
        NoteListModel model(store.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        SignalMirror mirror(model);

        const QStringList before = model.noteIds();
        QVERIFY(before.size() >= 4);
        store->updateNoteTitle(before[1], "zzz last now"); // moves down
        model.flushPending();
        store->updateNoteTitle(before[3], "aaa first now"); // moves up
        model.flushPending();
        store->softDeleteNote(before[0]); // leaves
        model.flushPending();
        store->restoreNote(before[0]); // comes back
        model.flushPending();
        QCOMPARE(model.noteIds(), store->filteredNoteIds());
        QCOMPARE(mirror.ids(), model.noteIds());
        QCOMPARE(mirror.resets, 0);
        QVERIFY(store->flush());
    }
};

QTEST_GUILESS_MAIN(TestNoteListModel)
#include "tst_note_list_model.moc"
