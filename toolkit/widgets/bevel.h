#pragma once

#include <QWidget>

/// A sunken or raised box drawn on its parent: a one-pixel rectangle whose top and left edges are in
/// one colour and bottom and right edges in the other. It takes no input.
class TBevel : public QWidget
{
    Q_OBJECT

public:
    enum TBevelStyle
    {
        bsLowered,
        bsRaised
    };
    Q_ENUM(TBevelStyle)

private:
    Q_PROPERTY(TBevelStyle Style READ style WRITE setStyle)

public:
    explicit TBevel(QWidget *parent = nullptr);

    TBevelStyle style() const { return m_style; }
    void setStyle(TBevelStyle style);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TBevelStyle m_style = bsLowered;
};
