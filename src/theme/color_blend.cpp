/*
 * Interpolates two colours channel by channel and writes a colour as style sheet text.
 */
#include "theme/color_blend.h"

namespace color_blend {

QColor mix(const QColor& from, const QColor& to, qreal t) {
    const QColor a = from.alpha() == 0 ? QColor(to.red(), to.green(), to.blue(), 0) : from;
    // When both ends are transparent, `a` already has the hue of `to`, so this gives it back
    // unchanged.
    const QColor b = to.alpha() == 0 ? QColor(a.red(), a.green(), a.blue(), 0) : to;
    const auto lerp = [t](int x, int y) { return qRound(x + (y - x) * t); };
    return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()),
                  lerp(a.alpha(), b.alpha()));
}

QString styleSheet(const QColor& color) {
    // Two decimals are kept: alpha 128 is 128/255 = 0.502 and is written as 0.50.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 2));
}

} // namespace color_blend
