#pragma once

#include "theme/material_icons.h"

#include <QAbstractButton>
#include <QColor>

#include <optional>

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
