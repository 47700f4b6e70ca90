#pragma once

#include <QColor>
#include <QString>

// Colour arithmetic every screen shares.
namespace color_blend {

// The colour `t` of the way from `from` to `to` (0 gives `from`, 1 gives `to`), every channel including
// alpha rounded to the nearest 8-bit value. A fully transparent end takes the other end's hue, so a fade
// in or out moves only the opacity and never passes through black.
QColor mix(const QColor& from, const QColor& to, qreal t);

// The colour as a style sheet writes it: "rgba(r, g, b, a)" with the alpha as a fraction.
QString styleSheet(const QColor& color);

} // namespace color_blend
