/*
 * Draws a one-pixel frame whose two colours swap with the style, and lets mouse events through.
 */
#include "bevel.h"

#include "colors.h"

#include <QPainter>

TBevel::TBevel(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(50, 50);
}

void TBevel::setStyle(TBevelStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    update();
}

void TBevel::paintEvent(QPaintEvent *)
{
    const QColor shadow = resolveColor(clBtnShadow, palette());
    const QColor light = resolveColor(clBtnHighlight, palette());
    const QColor &topLeft = m_style == bsLowered ? shadow : light;
    const QColor &bottomRight = m_style == bsLowered ? light : shadow;

    QPainter p(this);
    const int right = width() - 1, bottom = height() - 1;
    p.setPen(topLeft);
    // Both lines stop one pixel short, leaving the top-right and bottom-left corners to the other
    // colour: at 50 by 50 they end at 48.
    p.drawLine(0, 0, right - 1, 0);
    p.drawLine(0, 0, 0, bottom - 1);
    p.setPen(bottomRight);
    p.drawLine(right, 0, right, bottom);
    p.drawLine(0, bottom, right, bottom);
}
