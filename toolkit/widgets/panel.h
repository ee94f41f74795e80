#pragma once

#include "toolkit/base/colors.h"

#include <QWidget>

/// A container that frames its controls with up to two bevels and fills the rest with `Color`.
///
/// From the edge inwards it draws the outer bevel, then the inner one, each `BevelWidth` pixels wide;
/// a lowered bevel has its top and left edges in the button shadow colour and its bottom and right
/// edges in the button highlight colour, a raised one the other way round. A lowered outer bevel with
/// a raised inner one looks like a groove. The panel never takes the focus.
///
/// A new panel has a raised outer bevel, no inner bevel, a bevel width of 1 and `Color` clBtnFace.
/// Labels on it that follow their parent's colour show `Color`.
class TPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(TPanelBevel BevelOuter READ bevelOuter WRITE setBevelOuter)
    Q_PROPERTY(TPanelBevel BevelInner READ bevelInner WRITE setBevelInner)
    Q_PROPERTY(int BevelWidth READ bevelWidth WRITE setBevelWidth)
    Q_PROPERTY(TColor Color READ color WRITE setColor)

public:
    enum TPanelBevel
    {
        bvNone,
        bvLowered,
        bvRaised
    };
    Q_ENUM(TPanelBevel)

    explicit TPanel(QWidget *parent = nullptr);

    TPanelBevel bevelOuter() const { return m_bevelOuter; }
    void setBevelOuter(TPanelBevel bevel);

    TPanelBevel bevelInner() const { return m_bevelInner; }
    void setBevelInner(TPanelBevel bevel);

    /// 1 to 255 pixels (writes outside are clamped).
    int bevelWidth() const { return m_bevelWidth; }
    void setBevelWidth(int width);

    TColor color() const { return m_color; }
    void setColor(TColor color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Draws `bevel` along the inside of `rect` and returns what is left inside it.
    QRect paintBevel(QPainter &painter, const QRect &rect, TPanelBevel bevel) const;

    TPanelBevel m_bevelOuter = bvRaised;
    TPanelBevel m_bevelInner = bvNone;
    int m_bevelWidth = 1;
    TColor m_color = clBtnFace;
};
