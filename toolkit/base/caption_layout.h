#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>

class QPainter;

/// A one-line caption shaped once and drawn again and again, pixel for pixel as
/// `QPainter::drawText(baseline, text)` draws it: shaping a caption costs far more than drawing its
/// glyphs, and a button repaints its caption at every press. The shaping is kept until the text,
/// the painter's font, its resolution or the layout direction changes.
class CaptionLayout
{
public:
    /// Draws `text` in the painter's font and pen with the left end of its baseline at `baseline`.
    void draw(QPainter &painter, QPoint baseline, const QString &text);

private:
    QTextLayout m_layout;
    QString m_text;
    QFont m_font;
    int m_dpi = 0;
    Qt::LayoutDirection m_direction = Qt::LeftToRight;
    bool m_laidOut = false;
};
