#pragma once

#include <QWidget>

// A column whose content is laid out at its full width at once while the column's visible width may be
// smaller: the content is anchored top-left and cut off on the right, never squeezed.
class ClippedColumn final : public QWidget {
    Q_OBJECT

public:
    explicit ClippedColumn(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    void setContentWidth(int width);
    int contentWidth() const { return m_contentWidth; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_content;
    int m_contentWidth = 0;
};
