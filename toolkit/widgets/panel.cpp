#include "toolkit/widgets/panel.h"

#include <QPainter>
#include <algorithm>
#include <qdrawutil.h>

TPanel::TPanel(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(185, 41);
}

void TPanel::setBevelOuter(TPanelBevel bevel)
{
    if (bevel == m_bevelOuter)
        return;
    m_bevelOuter = bevel;
    update();
}

void TPanel::setBevelInner(TPanelBevel bevel)
{
    if (bevel == m_bevelInner)
        return;
    m_bevelInner = bevel;
    update();
}

void TPanel::setBevelWidth(int width)
{
    width = std::clamp(width, 1, 255);
    if (width == m_bevelWidth)
        return;
    m_bevelWidth = width;
    update();
}

void TPanel::setColor(TColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    update(); // repaints the labels on it too, and those that follow its colour show the new one
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect face = paintBevel(painter, rect(), m_bevelOuter);
    face = paintBevel(painter, face, m_bevelInner);
    painter.fillRect(face, toolkit::resolveColor(m_color, palette()));
}

QRect TPanel::paintBevel(QPainter &painter, const QRect &rect, TPanelBevel bevel) const
{
    if (bevel == bvNone || rect.isEmpty())
        return rect;
    // qDrawShadePanel draws with the palette's Light and Dark roles, which are the button highlight
    // and shadow colours.
    qDrawShadePanel(&painter, rect, palette(), bevel == bvLowered, m_bevelWidth);
    return rect.adjusted(m_bevelWidth, m_bevelWidth, -m_bevelWidth, -m_bevelWidth);
}
