#pragma once

#include <QAbstractButton>
#include <QColor>

// A pill with a colour dot and the accent's name; outlined in its colour when it is the current accent.
class SettingsAccentChip final : public QAbstractButton {
    Q_OBJECT

public:
    SettingsAccentChip(const QString& name, QRgb color, QWidget* parent = nullptr);
    QRgb color() const { return m_color; }
    void setCurrent(bool current);
    bool isCurrent() const { return m_current; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QRgb m_color;
    bool m_current = false;
    bool m_keyboardFocus = false; // the focus ring shows for Tab, not for focus handed out
};
