#pragma once

#include <QScrollArea>

// A scroll area as tall as its content wants, so that the dialog frame can size itself and only scrolls
// when the window is too low.
class FittingScrollArea final : public QScrollArea {
    Q_OBJECT

public:
    explicit FittingScrollArea(int columnWidth, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The column's height at its full width, without a scroll bar.
    int contentHeight() const;
    void fitScrollBar();

    int m_columnWidth;
};
