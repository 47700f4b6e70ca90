#pragma once

// The buttons of the note list's header and footer.

#include "theme/material_icons.h"

#include <QAbstractButton>

// The header's action button: filled with the accent colour (New Note) or outlined in red (empty trash).
class PanelActionButton final : public QAbstractButton {
    Q_OBJECT

public:
    enum class Look { filledAccent, outlinedRed };
    PanelActionButton(Look look, MaterialIcon icon, QWidget* parent = nullptr);
    void setLabel(const QString& label);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QFont labelFont() const;
    Look m_look;
    MaterialIcon m_icon;
    int m_iconSize;
    bool m_hovered = false;
};
