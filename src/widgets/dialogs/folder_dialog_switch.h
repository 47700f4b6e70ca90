#pragma once

#include <QAbstractButton>
#include <QColor>

// An on/off switch: a rounded track in the given colour while on, a white thumb.
class FolderDialogSwitch final : public QAbstractButton {
    Q_OBJECT

public:
    explicit FolderDialogSwitch(QWidget* parent = nullptr);
    void setTrackColor(const QColor& color);
    QColor trackColor() const { return m_trackColor; }
    QSize sizeHint() const override { return {40, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_trackColor;
};
