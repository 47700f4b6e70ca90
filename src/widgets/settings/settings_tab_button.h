#pragma once

#include "theme/material_icons.h"

#include <QAbstractButton>
#include <QColor>

// A tab of the rail: icon and label, filled when selected.
class SettingsTabButton final : public QAbstractButton {
    Q_OBJECT

public:
    SettingsTabButton(MaterialIcon icon, QWidget* parent = nullptr);
    void setAccent(const QColor& accent);
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    MaterialIcon m_icon;
    QColor m_accent;
    bool m_keyboardFocus = false; // the focus ring shows for Tab, not for focus handed out
};
