#pragma once

#include "theme/material_icons.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <optional>

// A dialog button: plain (text only, hover tint) or filled with a colour and white text, with an optional
// leading icon.
class FolderDialogButton final : public QAbstractButton {
    Q_OBJECT

public:
    FolderDialogButton(const QString& text, QWidget* parent = nullptr);
    // None: the plain look.
    void setFillColor(std::optional<QColor> color);
    std::optional<QColor> fillColor() const { return m_fill; }
    void setLeadingIcon(std::optional<MaterialIcon> icon);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::optional<QColor> m_fill;
    std::optional<MaterialIcon> m_icon;
    bool m_hovered = false;
};
