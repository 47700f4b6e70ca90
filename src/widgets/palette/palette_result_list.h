#pragma once

#include <QAbstractListModel>
#include <QStringList>

class NoteProvider;

// The command palette's snippet of a note's content: every "#", "*", "`", ">" and "-" deleted, then white
// space trimmed at both ends. With `maxChars` >= 0 only the start is made, at most that many characters
// (enough for one elided line, however long the note).
QString paletteSnippet(const QString& content, int maxChars = -1);

// The palette's result list: note ids in the order found, their records read from the store when shown.
class PaletteResultModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { NoteIdRole = Qt::UserRole + 1, SnippetRole, HasContentRole, FavoriteRole };

    explicit PaletteResultModel(const NoteProvider* notes, QObject* parent = nullptr);

    void setIds(QStringList ids);
    const QStringList& ids() const { return m_ids; }

    int rowCount(const QModelIndex& parent = {}) const override;
    // Display and accessible text: the title, "Untitled" when it is empty.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const NoteProvider* m_notes;
    QStringList m_ids;
};
