#pragma once

#include "toolkit/colors.h"
#include "toolkit/glyph.h"

#include <QPixmap>
#include <QWidget>

/// The dog-ear push button: a flat face in the button-face colour with a raised edge (sunken
/// while pressed), an optional glyph left of a one-line caption, centred together 4 pixels apart, and
/// an optional dog-ear, a small right triangle in the bottom-right corner.
///
/// It takes the focus on a left press or by Tab and then shows a dotted focus rectangle; no key
/// presses it. The caption is drawn in the widget's font and in the palette's ButtonText colour.
///
/// Events come in a fixed order: a press of any mouse button fires `OnMouseDown` (for the left
/// button after the focus has moved here and before the pressed look is drawn). Releasing the left
/// button fires `OnMouseUp` wherever the pointer is, then `OnClick` if the pointer is over the button;
/// releasing another button fires `OnMouseUp` only when released over the button, and never `OnClick`.
class TWin95Button : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(bool DogEar READ dogEar WRITE setDogEar)
    Q_PROPERTY(TColor DogEarColor READ dogEarColor WRITE setDogEarColor)
    Q_PROPERTY(int DogEarSize READ dogEarSize WRITE setDogEarSize)
    Q_PROPERTY(QPixmap Glyph READ glyph WRITE setGlyph)
    Q_PROPERTY(int NumGlyphs READ numGlyphs WRITE setNumGlyphs)

public:
    explicit TWin95Button(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    /// Whether the dog-ear is drawn; off by default.
    bool dogEar() const { return m_dogEar; }
    void setDogEar(bool on);

    /// The dog-ear's fill; clWhite by default. A new colour is drawn at once, not at the next paint.
    TColor dogEarColor() const { return m_dogEarColor; }
    void setDogEarColor(TColor color);

    /// The dog-ear's extra leg length in pixels, 0 to 255 (writes outside are clamped); 1 by default.
    /// It is a fixed pixel size that window scaling leaves alone.
    int dogEarSize() const { return m_dogEarSize; }
    void setDogEarSize(int size);

    /// A bitmap of `numGlyphs` images side by side: normal, disabled, pressed. The colour of its
    /// bottom-left pixel is transparent.
    QPixmap glyph() const { return m_glyph.bitmap(); }
    void setGlyph(const QPixmap &glyph);

    /// 1 to 4 (writes outside are clamped); 1 by default.
    int numGlyphs() const { return m_glyph.count(); }
    void setNumGlyphs(int count);

    /// True while the button looks pressed: the left button is held and the pointer is over it.
    bool isDown() const { return m_down; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void OnMouseDown();
    void OnMouseUp();
    void OnClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void drawFace(QPainter &painter) const;
    void drawEdges(QPainter &painter) const;
    void drawGlyphAndCaption(QPainter &painter) const;
    void drawFocusRect(QPainter &painter) const;
    void drawDogEar(QPainter &painter) const;
    QImage currentGlyph() const;
    void setDown(bool down);

    QString m_caption;
    bool m_dogEar = false;
    TColor m_dogEarColor = clWhite;
    int m_dogEarSize = 1;
    ButtonGlyph m_glyph;
    bool m_leftHeld = false;
    bool m_down = false;
};
