#pragma once

#include "toolkit/widgets/glyph_button.h"

#include <QPointer>

/// A push button with a glyph left of its caption, in the look of the running style.
///
/// `Margin` and `Spacing` place glyph and caption in the face
/// as `layoutGlyphLeft` describes; -1 and 4 centre them together 4 pixels apart. An `&` in the
/// caption underlines the next character and makes Alt with it press the button; `&&` is a plain `&`.
///
/// Space presses the button, and so does Enter while it has the focus. A `Default` button is pressed
/// by Enter anywhere in its window when the focused control leaves Enter alone; a `Cancel` button
/// is pressed by Escape in the same way. Each press emits `OnClick`.
class TBitBtn : public TGlyphButton
{
    Q_OBJECT
    Q_PROPERTY(int Margin READ margin WRITE setMargin)
    Q_PROPERTY(int Spacing READ spacing WRITE setSpacing)
    Q_PROPERTY(bool Default READ isDefault WRITE setDefault)
    Q_PROPERTY(bool Cancel READ isCancel WRITE setCancel)
    Q_PROPERTY(Kind Kind READ kind WRITE setKind)

public:
    /// Stock buttons. `bkOK` brings the caption "OK", the green check-mark glyph and `Default`.
    enum Kind
    {
        bkCustom,
        bkOK
    };
    Q_ENUM(Kind)

    explicit TBitBtn(QWidget *parent = nullptr);

    /// Pixels from the face's left edge to the glyph; -1 (the default) centres glyph and caption.
    int margin() const { return m_margin; }
    void setMargin(int margin);

    /// Pixels between glyph and caption, 4 by default; -1 centres the caption in the rest of the face.
    int spacing() const { return m_spacing; }
    void setSpacing(int spacing);

    bool isDefault() const { return m_default; }
    void setDefault(bool on);

    bool isCancel() const { return m_cancel; }
    void setCancel(bool on);

    /// `bkCustom` by default. Choosing `bkOK` sets the caption, glyph, `NumGlyphs` and `Default` of
    /// that kind; settings written after it override those. Going back to `bkCustom` keeps them.
    Kind kind() const { return m_kind; }
    void setKind(Kind kind);

    /// The stock check-mark bitmap of the OK kind: two 18 x 18 images, normal and disabled.
    static QPixmap okGlyph();

protected:
    int glyphGap() const override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void drawBevel(QPainter &painter) const;
    QRect faceRect() const;
    void watchWindowKeys();

    int m_margin = -1;
    int m_spacing = 4;
    bool m_default = false;
    bool m_cancel = false;
    Kind m_kind = bkCustom;
    QPointer<QWidget> m_watchedWindow;
};
