#pragma once

#include <QColor>
#include <QStyledItemDelegate>

class Fade;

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
