#include "toolkit/widgets/glyph_button.h"

#include "toolkit/base/colors.h"

#include <QPainter>
#include <algorithm>

namespace {
constexpr int AcceleratorFlags = Qt::TextShowMnemonic | Qt::TextSingleLine;
} // namespace

TGlyphButton::TGlyphButton(CaptionStyle style, QSize padding, QWidget *parent)
    : QAbstractButton(parent), m_captionStyle(style), m_padding(padding)
{
    connect(this, &QAbstractButton::clicked, this, &TGlyphButton::OnClick);
}

void TGlyphButton::setCaption(const QString &caption)
{
    if (caption == text())
        return;
    setText(caption);
    // Qt's button takes the character after `&` as its shortcut; a plain caption has none.
    if (m_captionStyle == PlainCaption)
        setShortcut({});
}

void TGlyphButton::setGlyph(const QPixmap &glyph)
{
    if (!m_glyph.setBitmap(glyph))
        return;
    updateGeometry();
    update();
}

void TGlyphButton::setNumGlyphs(int count)
{
    if (!m_glyph.setCount(count))
        return;
    updateGeometry();
    update();
}

QSize TGlyphButton::sizeHint() const
{
    const QSize caption = captionSize();
    const QImage image = currentGlyph();
    const int gap = !image.isNull() && caption.width() > 0 ? glyphGap() : 0;
    const int width = image.width() + gap + caption.width() + m_padding.width();
    const int height = std::max(image.height(), caption.height()) + m_padding.height();
    return {std::max(width, 75), height};
}

QImage TGlyphButton::currentGlyph() const
{
    return m_glyph.image(isEnabled(), isDown(), palette());
}

// QFontMetrics::size leaves the accelerator marks out, but measures a plain text a pixel or two
// wider than it draws, so each style is measured the way it is drawn.
// Measuring shapes the caption, so the size is kept until the text or the font changes.
QSize TGlyphButton::captionSize() const
{
    if (m_measured && m_measuredText == text() && m_measuredFont == font())
        return m_captionSize;
    const QFontMetrics metrics(font());
    const int width = m_captionStyle == AcceleratorCaption ? metrics.size(AcceleratorFlags, text()).width()
                                                           : metrics.horizontalAdvance(text());
    m_measuredText = text();
    m_measuredFont = font();
    m_captionSize = {width, metrics.height()};
    m_measured = true;
    return m_captionSize;
}

void TGlyphButton::drawGlyphAndCaption(QPainter &painter, const QRect &face, const QRect &clip, int margin,
                                       int spacing, const QRect &dirty) const
{
    const QImage image = currentGlyph();
    const QSize caption = captionSize();
    const GlyphLayout layout = toolkit::layoutGlyphLeft(face.size(), image.isNull() ? QSize() : image.size(),
                                                        caption, margin, spacing);
    const QPoint origin = face.topLeft() + (isDown() ? QPoint(1, 1) : QPoint(0, 0));
    if (dirty.isValid()) {
        // A glyph may overhang its advance by a fraction of the font's height; a whole one each side
        // is more than enough.
        const int overhang = caption.height();
        QRect drawn =
            QRect(origin + layout.caption, caption).adjusted(-overhang, -overhang, overhang, overhang);
        if (!image.isNull())
            drawn |= QRect(origin + layout.glyph, image.size());
        if (!drawn.intersects(dirty))
            return;
    }

    painter.save();
    painter.setClipRect(clip);
    if (!image.isNull())
        painter.drawImage(origin + layout.glyph, image);
    if (!text().isEmpty()) {
        painter.setFont(font());
        painter.setPen(isEnabled() ? palette().color(QPalette::ButtonText)
                                   : toolkit::resolveColor(clGrayText, palette()));
        const QPoint at = origin + layout.caption;
        if (m_captionStyle == AcceleratorCaption)
            painter.drawText(QRect(at, caption), AcceleratorFlags, text());
        else
            m_captionLayout.draw(painter, at + QPoint(0, QFontMetrics(font()).ascent()), text());
    }
    painter.restore();
}
