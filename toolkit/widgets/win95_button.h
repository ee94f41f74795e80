#pragma once

#include "toolkit/base/colors.h"
#include "toolkit/widgets/glyph_button.h"

/// The dog-ear push button: a flat face in the button-face colour with a raised edge (sunken
/// while pressed), an optional glyph left of a one-line caption, centered together 4 pixels apart, and
/// an optional dog-ear, a small right triangle in the bottom-right corner.
///
/// It takes the focus on a left press or by Tab and then shows a dotted focus rectangle. Focused, it
/// is pressed by Space (looking pressed while the key is held, clicked on its release), Return or
/// the keypad's Enter: `OnClick` alone, without `OnMouseDown` and `OnMouseUp`. An `&` in the caption
/// is drawn as typed. It looks pressed (`isDown()`) while the left button is held and the pointer is
/// over it.
///
/// Events come in a fixed order: a press of any mouse button fires `OnMouseDown` (for the left
/// button after the focus has moved here and before the pressed look is drawn). Releasing the left
/// button fires `OnMouseUp` wherever the pointer is, then `OnClick` if the pointer is over the button;
/// releasing another button fires `OnMouseUp` only when released over the button, and never `OnClick`.
/// The released look is already in place when `OnMouseUp` runs, so a colour the handler sets is
/// drawn with it in one paint, before `OnClick`, as Qt's own buttons are drawn released before
/// their click.
class TWin95Button : public TGlyphButton
{
    Q_OBJECT
    Q_PROPERTY(bool DogEar READ dogEar WRITE setDogEar)
    Q_PROPERTY(TColor DogEarColor READ dogEarColor WRITE setDogEarColor)
    Q_PROPERTY(int DogEarSize READ dogEarSize WRITE setDogEarSize)

public:
    explicit TWin95Button(QWidget *parent = nullptr);

    /// Whether the dog-ear is drawn; off by default.
    bool dogEar() const { return m_dogEar; }
    void setDogEar(bool on);

    /// The dog-ear's fill; clWhite by default. A new color is drawn at once, not at the next paint.
    TColor dogEarColor() const { return m_dogEarColor; }
    void setDogEarColor(TColor color);

    /// The dog-ear's extra leg length in pixels, 0 to 255 (writes outside are clamped); 1 by default.
    /// It is a fixed pixel size that window scaling leaves alone.
    int dogEarSize() const { return m_dogEarSize; }
    void setDogEarSize(int size);

Q_SIGNALS:
    void OnMouseDown();
    void OnMouseUp();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void drawFaceAndEdges(QPainter &painter) const;
    void drawFocusRect(QPainter &painter) const;
    void drawDogEar(QPainter &painter) const;
    /// The triangle's bounding box for the pressed state now.
    QRect dogEarRect() const;
    void release();

    bool m_dogEar = false;
    TColor m_dogEarColor = clWhite;
    int m_dogEarSize = 1;
    bool m_leftHeld = false;
    bool m_spaceHeld = false;
};
