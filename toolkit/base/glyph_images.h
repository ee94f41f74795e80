#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QPoint>
#include <QSize>

/// Which image of a glyph bitmap a button shows.
enum class GlyphState
{
    Normal,
    Disabled,
    Pressed
};

namespace toolkit {
/// The image to draw from a glyph bitmap that holds `numGlyphs` (1 to 4) images of equal width side by
/// side: the first for the normal state, the second (when there are two or more) for the disabled
/// state, the third (when there are three or more) while pressed; a missing one falls back to the
/// first. Every pixel of the bitmap's bottom-left colour comes out transparent, so the face shows
/// through. A null or too narrow bitmap gives a null image.
QImage glyphImage(const QImage &bitmap, int numGlyphs, GlyphState state);

/// A disabled look made from a glyph that has no disabled image of its own: the glyph's dark pixels
/// and its silhouette's edge in `shadow`, with a copy in `highlight` one pixel down and to the right.
QImage embossedGlyph(const QImage &glyph, QColor shadow, QColor highlight);
} // namespace toolkit

/// A button's glyph bitmap with its one to four images side by side, and the images cut from it, as
/// both push buttons keep them.
class GlyphImages
{
public:
    QPixmap bitmap() const { return m_bitmap; }
    /// Returns whether the bitmap changed.
    bool setBitmap(const QPixmap &bitmap);

    /// 1 to 4 (writes outside are clamped); 1 by default.
    int count() const { return m_count; }
    /// Returns whether the count changed.
    bool setCount(int count);

    /// The image for the button's state: the pressed or normal image while enabled; while disabled
    /// the disabled image, or with a single image an embossed copy in the palette's button shadow and
    /// highlight colours. Null without a bitmap.
    QImage image(bool enabled, bool pressed, const QPalette &palette) const;

private:
    QImage stateImage(GlyphState state) const;
    void forgetImages();

    QPixmap m_bitmap;
    int m_count = 1;
    // Cutting an image out of the bitmap and keying out its background costs more than drawing it,
    // and a button asks at every paint: each image is kept until the bitmap or the count changes,
    // the embossed one also until the colours it was made in change.
    mutable QImage m_images[3];
    mutable QImage m_embossed;
    mutable QColor m_embossShadow;
    mutable QColor m_embossHighlight;
};

/// Where a glyph and a caption go on a button face when the glyph stands left of the caption.
struct GlyphLayout
{
    QPoint glyph;
    QPoint caption;
};

namespace toolkit {
/// Places a glyph left of a caption in a face of `face` size (origin top left), either may be empty.
///
/// `margin` is the distance from the face's left edge to the glyph, `spacing` the gap between glyph
/// and caption. A margin of -1 centres the group (with a spacing of -1 too, the free width is shared
/// out equally before, between and after); a spacing of -1 with a given margin centres the caption in
/// the part of the face right of the glyph. Both are centred vertically. All divisions truncate.
GlyphLayout layoutGlyphLeft(QSize face, QSize glyph, QSize caption, int margin, int spacing);
} // namespace toolkit
