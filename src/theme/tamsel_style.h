#pragma once

#include <QProxyStyle>
#include <QRgb>

// The application's widget style: the toolkit's Fusion style with the themed tooltip box (fill, 1-pixel
// border, rounded corners) when the theme in force asks for one, and slim scroll bars: no arrow buttons, no
// track, a rounded handle in the text colour of the palette, stronger while hovered or dragged.
class TamselStyle final : public QProxyStyle {
    Q_OBJECT

public:
    TamselStyle();

    struct TooltipLook {
        bool styled = false;
        QRgb background = 0;
        QRgb border = 0;
        int radius = 0;
    };
    void setTooltipLook(const TooltipLook& look) { m_tooltip = look; }
    const TooltipLook& tooltipLook() const { return m_tooltip; }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

private:
    TooltipLook m_tooltip;
};
