#pragma once

#include "theme/material_icons.h"

#include <QAbstractButton>
#include <QColor>

#include <optional>

// One of two tiles side by side: an icon (or a flag) and a label, centred.
class SettingsChoiceTile final : public QAbstractButton {
    Q_OBJECT

public:
    SettingsChoiceTile(MaterialIcon icon, int iconSize, int labelSize, QWidget* parent = nullptr);
    // A flag emoji in place of the icon.
    SettingsChoiceTile(const QString& flag, int flagSize, int labelSize, QWidget* parent = nullptr);
    void setLabel(const QString& label);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setAccent(const QColor& accent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::optional<MaterialIcon> m_icon;
    QString m_flag;
    int m_iconSize;
    int m_labelSize;
    QColor m_accent;
    bool m_selected = false;
    bool m_keyboardFocus = false; // the focus ring shows for Tab, not for focus handed out
};
