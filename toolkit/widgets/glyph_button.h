#pragma once

#include "toolkit/base/caption_layout.h"
#include "toolkit/base/glyph_images.h"

#include <QAbstractButton>
#include <QPixmap>

/// What both push buttons share: a one-line caption, a glyph bitmap of `NumGlyphs` images side by
/// side (normal, disabled, pressed; the colour of its bottom-left pixel is transparent), the glyph left
/// of the caption, the caption drawn in the widget's font in ButtonText (clGrayText while disabled),
/// and a size hint that fits the two with the button's own padding, at least 75 pixels wide.
///
/// Being a Qt button, it reports the Button role and its caption to screen readers; `OnClick` follows
/// every click that Qt's button machinery makes.
class TGlyphButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(QPixmap Glyph READ glyph WRITE setGlyph)
    Q_PROPERTY(int NumGlyphs READ numGlyphs WRITE setNumGlyphs)

public:
    /// How the caption treats `&`.
    enum CaptionStyle
    {
        PlainCaption, ///< drawn as typed; no key of its own, but a `setShortcut` after the caption presses it
        AcceleratorCaption ///< `&` underlines the next character, which with Alt presses the button
    };

    QString caption() const { return text(); }
    void setCaption(const QString &caption);

    QPixmap glyph() const { return m_glyph.bitmap(); }
    void setGlyph(const QPixmap &glyph);

    /// 1 to 4 (writes outside are clamped); 1 by default.
    int numGlyphs() const { return m_glyph.count(); }
    void setNumGlyphs(int count);

    QSize sizeHint() const override;

Q_SIGNALS:
    void OnClick();

protected:
    /// `padding` is the room the size hint adds to glyph and caption, both sides together.
    TGlyphButton(CaptionStyle style, QSize padding, QWidget *parent);

    /// The gap the size hint leaves between glyph and caption when there are both.
    virtual int glyphGap() const { return 4; }

    /// The glyph's image for the button's state now; null without a glyph.
    QImage currentGlyph() const;
    /// The caption's size as drawn, one font height high.
    QSize captionSize() const;
    /// Draws glyph and caption placed in `face` by `layoutGlyphLeft`, one pixel right and down while
    /// pressed, clipped to `clip`. When given, `dirty` is the part being painted: a glyph and
    /// caption well clear of it are left out, as none of their pixels would land.
    void drawGlyphAndCaption(QPainter &painter, const QRect &face, const QRect &clip, int margin, int spacing,
                             const QRect &dirty = QRect()) const;

private:
    CaptionStyle m_captionStyle;
    QSize m_padding;
    GlyphImages m_glyph;
    mutable CaptionLayout m_captionLayout;
    mutable QString m_measuredText;
    mutable QFont m_measuredFont;
    mutable QSize m_captionSize;
    mutable bool m_measured = false;
};
