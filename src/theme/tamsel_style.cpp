/*
 * Draws tooltips and scroll bars itself and hands every other element to Fusion. The tooltip look
 * set from outside decides whether the box, its margin and its window mask are the custom ones;
 * one flag guards all three, so they change together. For scroll bars, subControlRect computes the
 * geometry and drawComplexControl paints only the handle rectangle it returns, so what is seen and
 * what the mouse grabs stay in step.
 */
#include "theme/tamsel_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

TamselStyle::TamselStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {
    setObjectName(QStringLiteral("tamsel"));
}

void TamselStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    if (element == PE_PanelTipLabel && m_tooltip.styled) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(QColor::fromRgba(m_tooltip.border), 1));
        painter->setBrush(QColor::fromRgba(m_tooltip.background));
        // A 1-pixel pen is centred on the path, so moving each edge half a pixel inwards puts the
        // border on whole pixels and keeps it inside the rectangle.
        painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), m_tooltip.radius,
                                 m_tooltip.radius);
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

namespace {

constexpr int scrollBarExtent = 10;
constexpr int scrollBarMinimumHandle = 28;

} // namespace

void TamselStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                     const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // With nothing to scroll no handle is drawn, though the bar still takes up its extent.
    if (bar->maximum == bar->minimum)
        return;
    const QRect handle = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    const bool vertical = bar->orientation == Qt::Vertical;
    // A thin bar inside the extent, wider while the pointer is on it.
    const bool active = (bar->state & State_MouseOver) || (bar->activeSubControls & SC_ScrollBarSlider);
    // At the extent of 10 pixels this leaves a bar 10 - 2 * 3 = 4 pixels thick at rest and 10 - 2
    // * 2 = 6 when active. The handle rectangle itself does not change, so the grab area stays the
    // full extent.
    const int inset = active ? 2 : 3;
    const QRectF shape = QRectF(handle).adjusted(vertical ? inset : 1, vertical ? 1 : inset, vertical ? -inset : -1,
                                                 vertical ? -1 : -inset);
    QColor color = bar->palette.color(QPalette::WindowText);
    // Sunken alone is not enough: the slider must also be the active part, so holding the mouse
    // down on the track does not give the handle its pressed strength.
    const bool pressed = (bar->state & State_Sunken) && (bar->activeSubControls & SC_ScrollBarSlider);
    color.setAlpha(pressed ? 150 : active ? 110 : 70);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    // Half the thickness as the radius makes the ends full semicircles.
    const qreal radius = (vertical ? shape.width() : shape.height()) / 2;
    painter->drawRoundedRect(shape, radius, radius);
    painter->restore();
}

QRect TamselStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                  const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, sub, widget);
    const QRect rect = bar->rect;
    const bool vertical = bar->orientation == Qt::Vertical;
    const int length = vertical ? rect.height() : rect.width();
    // Widened before subtracting, since the distance between two int limits can exceed an int.
    const qint64 range = qint64(bar->maximum) - bar->minimum;
    int handleLength = length;
    if (range > 0) {
        const qint64 page = std::max(bar->pageStep, 1);
        // The handle takes the share of the track that one page has of the whole content. With a
        // length of 200, a range of 100 and a page of 100 it is 200 * 100 / 200 = 100 pixels.
        handleLength = int(qint64(length) * page / (range + page));
        // Long content would shrink the handle to almost nothing: length 200, range 1000 and page
        // 10 give 1 pixel, raised here to 28. On a track shorter than 28 the lower bound drops to
        // the track's length, because std::clamp needs its lower bound not to exceed the upper
        // one.
        handleLength = std::clamp(handleLength, std::min(scrollBarMinimumHandle, length), length);
    }
    // The handle's leading edge can travel only over the track minus its own length. Halfway
    // through a range of 1000, with length 200 and handle 28, it starts at 172 / 2 = 86.
    const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                              length - handleLength, bar->upsideDown);
    const auto along = [&](int from, int size) {
        return vertical ? QRect(rect.left(), rect.top() + from, rect.width(), size)
                        : QRect(rect.left() + from, rect.top(), size, rect.height());
    };
    // The part before the handle, the handle and the part after it cover the track without gap or
    // overlap: 0 to 86, 86 to 114 and 114 to 200 in that example.
    switch (sub) {
    case SC_ScrollBarSlider:
        return along(start, handleLength);
    case SC_ScrollBarSubPage:
        return along(0, start);
    case SC_ScrollBarAddPage:
        return along(start + handleLength, length - start - handleLength);
    case SC_ScrollBarGroove:
        return rect;
    default: // no arrow buttons
        return {};
    }
}

int TamselStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    if (metric == PM_ToolTipLabelFrameWidth && m_tooltip.styled)
        return 5;
    if (metric == PM_ScrollBarExtent)
        return scrollBarExtent;
    if (metric == PM_ScrollBarSliderMin)
        return scrollBarMinimumHandle;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int TamselStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returnData) const {
    if (hint == SH_ToolTip_Mask && m_tooltip.styled && option) {
        // Without a compositor a tooltip window is rectangular: cut the rounded corners out of it.
        if (auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData)) {
            QPainterPath path;
            path.addRoundedRect(QRectF(option->rect), m_tooltip.radius, m_tooltip.radius);
            // A region consists of whole pixels, so the curve is flattened to a polygon and
            // rounded to integer points. Returning 1 tells the caller that the mask is filled in.
            mask->region = QRegion(path.toFillPolygon().toPolygon());
            return 1;
        }
    }
    if (hint == SH_LineEdit_PasswordCharacter)
        return 0x2022; // hidden characters show as "•"
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
