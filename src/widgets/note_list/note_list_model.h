#pragma once

#include <QAbstractListModel>
#include <QSet>
#include <QString>
#include <QStringList>

class NoteProvider;

// The rows of the note list: the ids of the store's current view, in its order. A row's record is read
// from the store when it is painted, so the model never copies notes.
//
// The model follows the store's fine notifications. Changes are gathered and applied once per pass of the
// event loop. The store's edits of single rows become row moves, insertions and removals; a view made
// afresh is compared with the rows shown, so that one note more or less still becomes one row, and only
// larger changes reset the model. A changed note becomes dataChanged of its row.
class NoteListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { NoteIdRole = Qt::UserRole + 1 };

    explicit NoteListModel(NoteProvider* notes, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    // Display and accessible text: the card's title; NoteIdRole: the note's id.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QString noteIdAt(int row) const;
    // The row of a note id, or -1.
    int rowOf(const QString& noteId) const;
    const QStringList& noteIds() const { return m_ids; }

    // Applies gathered changes now instead of on the next pass of the event loop.
    void flushPending();
    bool hasPending() const { return m_viewDirty || !m_dirtyIds.isEmpty(); }

signals:
    // After the model reset; views restore what they keep by id (scroll position, current row).
    void resetByDiff();
    // After gathered changes were applied (whatever they were).
    void refreshed();

private:
    void schedule();
    void applyViewChange();
    // False (nothing applied) when the edit does not fit the rows shown.
    bool applyEdit(int removedRow, int insertedRow, const QString& noteId);
    void takeWholeView(QStringList next);

    NoteProvider* m_notes;
    QStringList m_ids;
    // The store's view revision the rows show.
    quint64 m_revision = 0;
    QSet<QString> m_dirtyIds;
    bool m_viewDirty = false;
    bool m_scheduled = false;
};
