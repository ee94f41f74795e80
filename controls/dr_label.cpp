#include "dr_label.h"

#include "toolkit/base/text_drawing.h"
#include "toolkit/widgets/timer.h"

#include <QPainter>
#include <qdrawutil.h>

TDRLabel::TDRLabel(QWidget *parent) : TCustomLabel(parent)
{
    m_deep = 1;
    m_savedColor = fontColor();
    m_hiColor = clBlue;
    m_loColor = clNavy;
    m_ctl3D = true;
    m_shadowColor = clBtnHighlight;
    m_blink = blNone;
    m_blinkInterval = 300;

    // In this order the timer never runs while the label is built: no handler while the interval is
    // set, and disabled by the time the handler is bound.
    m_blinkTimer = new TTimer(this);
    m_blinkTimer->setInterval(quint16(m_blinkInterval));
    m_blinkTimer->setEnabled(false);
    m_blinkTimer->setOnTimer([this](QObject *sender) { BlinkTick(sender); });

    resize(width() + m_deep, height() + m_deep);
}

void TDRLabel::setHiColor(TColor color)
{
    if (color == m_hiColor)
        return;
    m_hiColor = color;
    update();
}

void TDRLabel::setLoColor(TColor color)
{
    if (color == m_loColor)
        return;
    m_loColor = color;
    update();
}

void TDRLabel::setBorder(TDRBorder border)
{
    if (border == m_border)
        return;
    m_border = border;
    update();
}

void TDRLabel::setCtl3D(bool ctl3D)
{
    if (ctl3D == m_ctl3D)
        return;
    m_ctl3D = ctl3D;
    update();
}

void TDRLabel::setBlinkInterval(qint16 interval)
{
    if (interval == m_blinkInterval)
        return;
    m_blinkInterval = interval;
    m_blinkTimer->setInterval(quint16(interval));
    update();
}

void TDRLabel::setBlink(TDRBlink blink)
{
    if (blink == m_blink)
        return;
    m_blink = blink;
    if (blink == blBlink)
        m_savedColor = fontColor();
    else
        setFontColor(m_savedColor);
    m_blinkTimer->setEnabled(blink != blNone);
    update();
}

void TDRLabel::setShadowColor(TColor color)
{
    if (color == m_shadowColor)
        return;
    m_shadowColor = color;
    update();
}

void TDRLabel::setDeep(int deep)
{
    if (deep == m_deep || deep < 1 || deep > 2)
        return;
    m_deep = deep;
    update();
}

void TDRLabel::BlinkTick(QObject *)
{
    if (m_blink == blHiLo)
        setFontColor(fontColor() == m_hiColor ? m_loColor : m_hiColor);
    else
        setFontColor(fontColor() == color() ? m_savedColor : color());
}

void TDRLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const unsigned flags = captionFormat() | TextWordBreak;
    const QString text = drawnCaption();
    const TColor textColor = fontColor();

    drawBackground(painter);
    drawFrame(painter);
    drawShadow(painter, text, flags);
    drawCaption(painter, text, flags, isEnabled() ? textColor : clGrayText);
}

void TDRLabel::drawFrame(QPainter &painter) const
{
    // One pixel wide, inside all but the last column and row, which keep the background.
    const QRect frame(0, 0, width() - 1, height() - 1);
    if (m_border == boNone || frame.width() < 2 || frame.height() < 2) // too small for a frame: none
        return;
    if (m_border == boSingle)
        qDrawPlainRect(&painter, frame, toolkit::resolveColor(clWindowFrame, palette()));
    else
        qDrawShadePanel(&painter, frame, toolkit::edgePalette(palette()), m_border == boLowered);
}

void TDRLabel::drawShadow(QPainter &painter, const QString &text, unsigned flags) const
{
    if (!m_ctl3D || fontColor() == color())
        return;
    // The same size as the label, so the lines break and align exactly as the caption's do.
    drawColoredText(painter, rect().translated(m_deep, m_deep), text, flags, m_shadowColor);
}

void TDRLabel::drawCaption(QPainter &painter, const QString &text, unsigned flags, TColor color) const
{
    // Tested with the real font colour, so a disabled label hides in the blink phase too.
    if (fontColor() == this->color())
        return;
    drawColoredText(painter, rect(), text, flags, color);
}
