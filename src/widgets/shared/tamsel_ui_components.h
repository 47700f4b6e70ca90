#pragma once

#include "theme/material_icons.h"

#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class Fade;

// A borderless icon button: the icon with 6 pixels of padding, a rounded hover highlight that fades in
// over 150 ms, and an optional tooltip (none at all when no text is given). Colours follow the theme in
// force unless a fixed icon colour is set. Connect to clicked() for its action.
class TamselIconButton final : public QAbstractButton {
    Q_OBJECT

public:
    explicit TamselIconButton(MaterialIcon icon, int size = 16, QWidget* parent = nullptr);

    MaterialIcon glyph() const { return m_icon; }
    void setGlyph(MaterialIcon icon);
    int glyphSize() const { return m_size; }
    void setGlyphSize(int size);
    // Used in every state, hovered included; none gives the theme's idle and hover colours.
    std::optional<QColor> color() const { return m_color; }
    void setColor(std::optional<QColor> color);
    // Empty: no tooltip. The tooltip is also the button's accessible name.
    void setTooltipText(const QString& text);

    bool isHovered() const { return m_hovered; }
    // The icon colour for the current state and theme.
    QColor effectiveIconColor() const;
    // The background colour right now (mid-animation values included).
    QColor currentBackground() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void setHovered(bool hovered);

    MaterialIcon m_icon;
    int m_size;
    std::optional<QColor> m_color;
    bool m_hovered = false;
    bool m_keyboardFocus = false;
    Fade* m_hoverFade; // 0 = transparent, 1 = full hover background
};

// A fixed glyph of a given size and colour, for marks that are not buttons.
class TamselGlyph final : public QWidget {
    Q_OBJECT

public:
    TamselGlyph(MaterialIcon icon, int size, QWidget* parent = nullptr);

    MaterialIcon glyph() const { return m_icon; }
    void setGlyph(MaterialIcon icon);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MaterialIcon m_icon;
    int m_size;
    QColor m_color;
};

// The rounded single-line search field: a magnifier, a borderless text field and a clear button that is
// present only while there is text. The field itself (lineEdit()) is the owner's text state and focus
// handle.
class TamselSearchInput final : public QFrame {
    Q_OBJECT

public:
    explicit TamselSearchInput(QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }
    QString text() const;
    void setHintText(const QString& hint);
    QString hintText() const;
    bool isHintShown() const;
    // The hint's and the magnifier's colour in the theme in force.
    QColor hintColor() const;
    static QFont hintFont();
    TamselIconButton* clearButton() const { return m_clear; }

signals:
    // After every edit by the user, and after the clear button emptied the field, with the full text.
    void textChangedByUser(const QString& text);
    // After the clear button has emptied the field (and textChangedByUser("") has been emitted).
    void cleared();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clear();
    void restyle();
    void updateForText();

    QLineEdit* m_edit;
    QString m_hintText;
    TamselIconButton* m_clear;
    TamselGlyph* m_searchIcon;
};

// A small monospaced key label such as "Ctrl+N" or "ESC".
class TamselKbdBadge final : public QWidget {
    Q_OBJECT

public:
    explicit TamselKbdBadge(const QString& label, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    void setLabel(const QString& label);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
};
