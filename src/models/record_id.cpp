#include "models/record_id.h"

#include "models/folder.h"
#include "models/note.h"

#include <QSet>
#include <QStringView>
#include <QUuid>
#include <QtGlobal>

namespace {

// Positions of the records whose id an earlier record has.
template <typename Record> QList<qsizetype> repeatedIds(const QList<Record>& records) {
    QSet<QStringView> seen;
    seen.reserve(records.size());
    QList<qsizetype> repeats;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const qsizetype before = seen.size();
        seen.insert(records.at(i).id);
        if (seen.size() == before)
            repeats.append(i);
    }
    return repeats;
}

template <typename Record> qsizetype renew(QList<Record>& records, const char* kind) {
    const QList<qsizetype> repeats = repeatedIds(records);
    for (const qsizetype i : repeats) {
        const QString fresh = newRecordId();
        qWarning("Zeltrova: %s %lld repeats the id %s; it now has the id %s", kind, static_cast<long long>(i),
                 qUtf8Printable(records[i].id), qUtf8Printable(fresh));
        records[i].id = fresh;
    }
    return repeats.size();
}

} // namespace

QString newRecordId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Which notes belong to a renamed folder cannot be told: they name both folders alike. They stay with the
// first one, where the program has always shown them and whose lock has guarded them; handing them to the
// renamed folder could show a protected folder's notes without its password, or hide them behind one
// their owner never set for them. The renamed folder is listed empty, and its notes are moved by hand.
qsizetype renewRepeatedIds(QList<Folder>& folders, QList<Note>& notes) {
    return renew(folders, "folder") + renew(notes, "note");
}
