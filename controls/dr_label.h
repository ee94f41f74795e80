#pragma once

#include "toolkit/widgets/custom_label.h"

class TTimer;

/// A label that draws its caption with a shadow copy, so that the text looks engraved or raised,
/// can frame itself and can blink.
///
/// Painting, layer by layer: the background (unless `Transparent`), the frame chosen by `Border`,
/// the shadow copy of the caption in `ShadowColor` moved `Deep` pixels right and down (while
/// `Ctl3D`), and the caption in the font colour (clGrayText while disabled). Neither copy is drawn
/// while the font colour equals `Color`: that is the hidden phase of blinking. Lines are always
/// broken at word boundaries, whatever `WordWrap` says.
///
/// Blinking is driven by the label's own timer, which calls `BlinkTick` every `BlinkInterval`
/// milliseconds while `Blink` is not blNone.
class TDRLabel : public TCustomLabel
{
    Q_OBJECT
    Q_PROPERTY(TColor HiColor READ hiColor WRITE setHiColor)
    Q_PROPERTY(TColor LoColor READ loColor WRITE setLoColor)
    Q_PROPERTY(TDRBorder Border READ border WRITE setBorder)
    Q_PROPERTY(bool Ctl3D READ ctl3D WRITE setCtl3D)
    Q_PROPERTY(qint16 BlinkInterval READ blinkInterval WRITE setBlinkInterval)
    Q_PROPERTY(TDRBlink Blink READ blink WRITE setBlink)
    Q_PROPERTY(TColor ShadowColor READ shadowColor WRITE setShadowColor)
    Q_PROPERTY(int Deep READ deep WRITE setDeep)

public:
    enum TDRBorder
    {
        boNone,    ///< no frame
        boSingle,  ///< flat frame in clWindowFrame
        boRaised,  ///< clBtnHighlight top and left, clBtnShadow bottom and right
        boLowered, ///< the raised frame with its two colours swapped
    };
    Q_ENUM(TDRBorder)

    enum TDRBlink
    {
        blNone,  ///< no blinking; the timer is stopped
        blBlink, ///< the text alternates with the background colour: it disappears and reappears
        blHiLo,  ///< the text colour alternates between `HiColor` and `LoColor`
    };
    Q_ENUM(TDRBlink)

    /// A label of 66 by 18 pixels: `HiColor` clBlue, `LoColor` clNavy, `Border` boNone, `Ctl3D` on,
    /// `BlinkInterval` 300, `Blink` blNone, `ShadowColor` clBtnHighlight, `Deep` 1, and a stopped
    /// blink timer owned by the label. The colour blinking comes back to is the font colour now.
    explicit TDRLabel(QWidget *parent = nullptr);

    TColor hiColor() const { return m_hiColor; }
    void setHiColor(TColor color);

    TColor loColor() const { return m_loColor; }
    void setLoColor(TColor color);

    TDRBorder border() const { return m_border; }
    void setBorder(TDRBorder border);

    bool ctl3D() const { return m_ctl3D; }
    void setCtl3D(bool ctl3D);

    qint16 blinkInterval() const { return m_blinkInterval; }
    /// Also the timer's period: the same 16 bits read unsigned, so -100 is 65436 ms and 0 stops the
    /// steps (the mode stays).
    void setBlinkInterval(qint16 interval);

    TDRBlink blink() const { return m_blink; }
    /// blBlink saves the current font colour as the one to come back to; blNone and blHiLo put the
    /// saved colour back into the font. The timer runs exactly while the mode is not blNone.
    void setBlink(TDRBlink blink);

    TColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(TColor color);

    int deep() const { return m_deep; }
    /// Takes 1 and 2 only; any other value is ignored. The label's size stays.
    void setDeep(int deep);

    /// The timer the label owns, for inspection; the label alone drives it.
    const TTimer *blinkTimer() const { return m_blinkTimer; }

    /// One blink step; the timer's handler, normally called only by it. blHiLo: `HiColor` becomes
    /// `LoColor`, anything else becomes `HiColor`. blBlink: the background colour becomes the saved
    /// colour, anything else becomes the background colour. The font-colour change repaints.
    void BlinkTick(QObject *sender);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawFrame(QPainter &painter) const;
    void drawShadow(QPainter &painter, const QString &text, unsigned flags) const;
    void drawCaption(QPainter &painter, const QString &text, unsigned flags, TColor color) const;

    TTimer *m_blinkTimer = nullptr;
    TColor m_hiColor = clBlue;
    TColor m_loColor = clNavy;
    TColor m_savedColor = clWindowText;
    bool m_ctl3D = true;
    int m_deep = 1;
    TDRBorder m_border = boNone;
    qint16 m_blinkInterval = 300;
    TDRBlink m_blink = blNone;
    TColor m_shadowColor = clBtnHighlight;
};
