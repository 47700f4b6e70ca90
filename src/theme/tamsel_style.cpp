#include "theme/tamsel_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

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
        painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), m_tooltip.radius,
                                 m_tooltip.radius);
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

int TamselStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    if (metric == PM_ToolTipLabelFrameWidth && m_tooltip.styled)
        return 5;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int TamselStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returnData) const {
    if (hint == SH_ToolTip_Mask && m_tooltip.styled && option) {
        // Without a compositor a tooltip window is rectangular: cut the rounded corners out of it.
        if (auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData)) {
            QPainterPath path;
            path.addRoundedRect(QRectF(option->rect), m_tooltip.radius, m_tooltip.radius);
            mask->region = QRegion(path.toFillPolygon().toPolygon());
            return 1;
        }
    }
    if (hint == SH_LineEdit_PasswordCharacter)
        return 0x2022; // hidden characters show as "•"
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
