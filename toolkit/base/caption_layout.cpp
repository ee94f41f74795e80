/*
 * Draws a one-line caption from a kept text layout, which is rebuilt only when an input that
 * affects shaping differs from the last call's.
 */
#include "toolkit/base/caption_layout.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTextLine>

void CaptionLayout::draw(QPainter &painter, QPoint baseline, const QString &text)
{
    const QFont &font = painter.font();
    const int dpi = painter.device()->logicalDpiY();
    const Qt::LayoutDirection direction = painter.layoutDirection();
    if (!m_laidOut || text != m_text || font != m_font || dpi != m_dpi || direction != m_direction) {
        m_text = text;
        m_font = font;
        m_dpi = dpi;
        m_direction = direction;
        // As drawText: the painter's direction for the bidi rules, no wrap, and every run set from
        // the left end on, whatever the direction.
        QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(direction);
        m_layout.setText(text);
        m_layout.setFont(font);
        m_layout.setTextOption(option);
        // Keeps the shaped glyphs after `endLayout`; otherwise Qt may discard them and shape again
        // at drawing.
        m_layout.setCacheEnabled(true);
        m_layout.beginLayout();
        m_layout.createLine();
        m_layout.endLayout();
        m_laidOut = true;
    }
    if (m_layout.lineCount() == 0)
        return;
    const QTextLine line = m_layout.lineAt(0);
    // Qt places a line by its top, so the ascent is taken off: baseline 20 with ascent 12 draws
    // from y 8.
    line.draw(&painter, QPointF(baseline.x(), baseline.y() - line.ascent()));
}
