/*
 * Cuts the picture for a state out of a strip of equal images, embosses one where the strip has no
 * disabled image, and places a glyph beside a caption. `GlyphImages` holds the strip and its count
 * and makes pictures on demand through the free functions. They stay cached until the bitmap or
 * the count changes; the embossed one also depends on two palette colours.
 */
#include "toolkit/base/glyph_images.h"

#include "toolkit/base/colors.h"

#include <algorithm>

namespace toolkit {
QImage glyphImage(const QImage &bitmap, int numGlyphs, GlyphState state)
{
    const int count = std::clamp(numGlyphs, 1, 4);
    const int width = bitmap.width() / count;
    if (bitmap.isNull() || width <= 0)
        return {};

    // A state the strip has no image for falls back to the first. With four images in 64 pixels,
    // Pressed copies the 16 columns from x 32; a fourth image is never chosen.
    int index = 0;
    if (state == GlyphState::Disabled && count >= 2)
        index = 1;
    else if (state == GlyphState::Pressed && count >= 3)
        index = 2;

    const QImage source = bitmap.convertToFormat(QImage::Format_ARGB32);
    // The bottom-left pixel of the whole strip sets the transparent colour for each of its images,
    // so it is read from the strip and not from the slice.
    const QRgb transparent = source.pixel(0, source.height() - 1);
    QImage image = source.copy(index * width, 0, width, source.height());
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == transparent)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return image;
}

QImage embossedGlyph(const QImage &glyph, QColor shadow, QColor highlight)
{
    const QImage source = glyph.convertToFormat(QImage::Format_ARGB32);
    const int w = source.width();
    const int h = source.height();
    auto opaque = [&](int x, int y) {
        // The bounds come first because neighbours beyond the edge are asked for too; they count
        // as transparent.
        return x >= 0 && y >= 0 && x < w && y < h && qAlpha(source.pixel(x, y));
    };
    // Dark pixels carry a glyph's drawing; the silhouette's edge keeps light glyphs recognisable.
    auto marked = [&](int x, int y) {
        if (!opaque(x, y))
            return false;
        if (qGray(source.pixel(x, y)) < 128)
            return true;
        return !opaque(x - 1, y) || !opaque(x + 1, y) || !opaque(x, y - 1) || !opaque(x, y + 1);
    };

    QImage result(w, h, QImage::Format_ARGB32);
    result.fill(Qt::transparent);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Shadow wins over highlight, which shows one pixel down and right of a marked pixel
            // and is cut off at the image's edge.
            if (marked(x, y))
                result.setPixel(x, y, shadow.rgb());
            else if (marked(x - 1, y - 1))
                result.setPixel(x, y, highlight.rgb());
        }
    }
    return result;
}

GlyphLayout layoutGlyphLeft(QSize face, QSize glyph, QSize caption, int margin, int spacing)
{
    const int glyphWidth = glyph.isEmpty() ? 0 : glyph.width();
    const int captionWidth = caption.isEmpty() ? 0 : caption.width();
    const bool both = glyphWidth > 0 && captionWidth > 0;

    if (margin == -1 && spacing == -1) {
        // Equal gaps before, between and after: a face of 100 with glyph 16 and caption 44 gives
        // 40 / 3 = 13, so the caption starts at 42.
        const int gap = (face.width() - glyphWidth - captionWidth) / (both ? 3 : 2);
        margin = gap;
        spacing = both ? gap : 0;
    } else if (margin == -1) {
        if (!both)
            spacing = 0;
        margin = (face.width() - (glyphWidth + spacing + captionWidth)) / 2;
    } else if (spacing == -1) {
        // Centres the caption in the room right of the glyph: with margin 10 and the same sizes,
        // 74 / 2 - 22 = 15, so it starts at 41.
        spacing = (face.width() - margin - glyphWidth) / 2 - captionWidth / 2;
    } else if (!both) {
        spacing = 0;
    }

    GlyphLayout layout;
    layout.glyph = QPoint(margin, face.height() / 2 - glyph.height() / 2);
    layout.caption = QPoint(margin + glyphWidth + spacing, face.height() / 2 - caption.height() / 2);
    return layout;
}
} // namespace toolkit

bool GlyphImages::setBitmap(const QPixmap &bitmap)
{
    if (bitmap.cacheKey() == m_bitmap.cacheKey())
        return false;
    m_bitmap = bitmap;
    forgetImages();
    return true;
}

bool GlyphImages::setCount(int count)
{
    count = std::clamp(count, 1, 4);
    if (count == m_count)
        return false;
    m_count = count;
    forgetImages();
    return true;
}

QImage GlyphImages::image(bool enabled, bool pressed, const QPalette &palette) const
{
    if (m_bitmap.isNull())
        return {};
    if (enabled)
        return stateImage(pressed ? GlyphState::Pressed : GlyphState::Normal);
    if (m_count >= 2)
        return stateImage(GlyphState::Disabled);
    const QColor shadow = toolkit::resolveColor(clBtnShadow, palette);
    const QColor highlight = toolkit::resolveColor(clBtnHighlight, palette);
    // A changed palette does not pass through `forgetImages`, so the colours are compared at each
    // use.
    if (m_embossed.isNull() || shadow != m_embossShadow || highlight != m_embossHighlight) {
        m_embossed = toolkit::embossedGlyph(stateImage(GlyphState::Normal), shadow, highlight);
        m_embossShadow = shadow;
        m_embossHighlight = highlight;
    }
    return m_embossed;
}

QImage GlyphImages::stateImage(GlyphState state) const
{
    // A null image marks a state not made yet, which is why `forgetImages` only has to reset the
    // entries.
    QImage &image = m_images[int(state)];
    if (image.isNull())
        image = toolkit::glyphImage(m_bitmap.toImage(), m_count, state);
    return image;
}

void GlyphImages::forgetImages()
{
    for (QImage &image : m_images)
        image = QImage();
    m_embossed = QImage();
}
