/*
 * Draws the frame with Qt's shade panel, in the colours toolkit::edgePalette gives for the
 * widget's palette; mouse events pass through to what lies beneath.
 */
#include "toolkit/widgets/bevel.h"

#include "toolkit/base/colors.h"

#include <QPainter>
#include <qdrawutil.h>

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
    QPainter painter(this);
    qDrawShadePanel(&painter, rect(), toolkit::edgePalette(palette()), m_style == bsLowered);
}
