#pragma once

#include "theme/material_icons.h"

#include <QAbstractButton>
#include <QColor>
#include <QLayout>
#include <QList>
#include <QWidget>

#include <optional>

class QLabel;
class Fade;

// The controls of the settings dialog. Each draws itself from the theme in force (dark or light) and the
// accent colour its tab hands it, and reports a click through clicked().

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

// Lays its items out in rows, wrapping onto further lines; `spacing` apart in both directions.
class SettingsFlowLayout final : public QLayout {
public:
    explicit SettingsFlowLayout(QWidget* parent, int spacing);
    ~SettingsFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_gap;
};

// Shared pieces of the tabs' layout.
namespace settings_ui {

// A section header: size 14, weight 700, in the primary text colour.
QLabel* makeHeader(QWidget* parent);
// A one-pixel line in the border colour.
QWidget* makeDivider(QWidget* parent);
// Recolours headers and dividers made above for the theme in force.
void restyleHeader(QLabel* header, bool dark);
void restyleDivider(QWidget* divider, bool dark);

} // namespace settings_ui
