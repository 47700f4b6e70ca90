#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QStringList>
#include <QStyledItemDelegate>

class NoteProvider;
class Fade;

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

// Paints one result: star or page icon, title, one-line snippet, and the Enter badge or an arrow. The
// highlight moves with a short fade between the old and the new entry.
class PaletteResultDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int rowHeight = 50;
    static constexpr int rowSpacing = 4;
    static constexpr int highlightFadeMs = 100;

    explicit PaletteResultDelegate(QWidget* view);

    void setDark(bool dark) { m_dark = dark; }
    void setAccent(const QColor& accent) { m_accent = accent; }
    // Moves the highlight to `row`; animated unless `animate` is false.
    void setHighlightedRow(int row, bool animate);
    int highlightedRow() const { return m_row; }
    // How far the given row is highlighted right now, 0 to 1.
    qreal highlightAmount(int row) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QWidget* m_view;
    bool m_dark = true;
    QColor m_accent;
    int m_row = 0;
    int m_previousRow = -1;
    Fade* m_fade; // towards the highlighted row, from the previous one
};
