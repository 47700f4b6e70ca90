#pragma once

#include "theme/material_icons.h"

#include <QAbstractButton>
#include <QColor>

class QLabel;
class Fade;

// A choice drawn as a card: icon, title above a description, and a check mark when selected. Fill and
// border fade between the two looks.
class SettingsOptionCard final : public QAbstractButton {
    Q_OBJECT

public:
    SettingsOptionCard(MaterialIcon icon, QWidget* parent = nullptr);
    void setTexts(const QString& title, const QString& description);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setAccent(const QColor& accent);
    QString title() const;
    QString description() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyleTexts();
    void layoutTexts();

    MaterialIcon m_icon;
    QLabel* m_title;
    QLabel* m_description;
    QColor m_accent;
    bool m_selected = false;
    Fade* m_fade; // 0 = unselected look, 1 = selected look
    bool m_keyboardFocus = false; // the focus ring shows for Tab, not for focus handed out
};
