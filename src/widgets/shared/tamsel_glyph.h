#pragma once

#include "theme/material_icons.h"

#include <QColor>
#include <QWidget>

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
