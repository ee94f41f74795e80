#include "dog_ear_button.h"

#include "glyph.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>

namespace {
// The group of glyph and caption is centred with this gap between the two.
constexpr int GlyphSpacing = 4;
// The dotted focus rectangle runs this far inside the button's edge.
constexpr int FocusInset = 3;

void drawPixelLine(QPainter &painter, int x, int y, int width, int height, const QColor &color)
{
    if (width > 0 && height > 0)
        painter.fillRect(QRect(x, y, width, height), color);
}
} // namespace

TWin95Button::TWin95Button(QWidget *parent) : QWidget(parent)
{
    // Tab reaches it; a left press focuses it by hand, because a right press must not.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TWin95Button::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    updateGeometry();
    update();
}

void TWin95Button::setDogEar(bool on)
{
    if (on == m_dogEar)
        return;
    m_dogEar = on;
    update();
}

void TWin95Button::setDogEarColor(TColor color)
{
    if (color == m_dogEarColor)
        return;
    m_dogEarColor = color;
    // The mouse handlers change the colour as feedback for the press itself, so it must show before
    // the press's own repaint, not whenever the event loop gets round to it.
    repaint();
}

void TWin95Button::setDogEarSize(int size)
{
    size = std::clamp(size, 0, 255);
    if (size == m_dogEarSize)
        return;
    m_dogEarSize = size;
    update();
}

void TWin95Button::setGlyph(const QPixmap &glyph)
{
    if (!m_glyph.setBitmap(glyph))
        return;
    updateGeometry();
    update();
}

void TWin95Button::setNumGlyphs(int count)
{
    if (!m_glyph.setCount(count))
        return;
    updateGeometry();
    update();
}

QSize TWin95Button::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QImage image = currentGlyph();
    const int captionWidth = metrics.horizontalAdvance(m_caption);
    const int gap = !image.isNull() && captionWidth > 0 ? GlyphSpacing : 0;
    const int width = image.width() + gap + captionWidth + 2 * (FocusInset + 5);
    const int height = std::max(image.height(), metrics.height()) + 2 * (FocusInset + 3);
    return {std::max(width, 75), height};
}

QImage TWin95Button::currentGlyph() const
{
    return m_glyph.image(isEnabled(), m_down, palette());
}

void TWin95Button::setDown(bool down)
{
    if (down == m_down)
        return;
    m_down = down;
    update();
}

void TWin95Button::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFace(painter);
    drawEdges(painter);
    drawGlyphAndCaption(painter);
    if (hasFocus())
        drawFocusRect(painter);
    if (m_dogEar)
        drawDogEar(painter);
}

void TWin95Button::drawFace(QPainter &painter) const
{
    painter.fillRect(rect(), resolveColor(clBtnFace, palette()));
}

// Bottom and right lines run the full length and so own the corners they share with top and left.
void TWin95Button::drawEdges(QPainter &painter) const
{
    const int w = width();
    const int h = height();
    const QColor highlight = resolveColor(clBtnHighlight, palette());
    const QColor shadow = resolveColor(clBtnShadow, palette());
    const QColor frame = resolveColor(clWindowFrame, palette());

    const QColor &outerTopLeft = m_down ? frame : highlight;
    const QColor &outerBottomRight = m_down ? highlight : frame;
    drawPixelLine(painter, 0, 0, w - 1, 1, outerTopLeft);
    drawPixelLine(painter, 0, 0, 1, h - 1, outerTopLeft);
    drawPixelLine(painter, 0, h - 1, w, 1, outerBottomRight);
    drawPixelLine(painter, w - 1, 0, 1, h, outerBottomRight);

    if (m_down) {
        drawPixelLine(painter, 1, 1, w - 3, 1, shadow);
        drawPixelLine(painter, 1, 1, 1, h - 3, shadow);
    } else {
        drawPixelLine(painter, 1, h - 2, w - 2, 1, shadow);
        drawPixelLine(painter, w - 2, 1, 1, h - 2, shadow);
    }
}

void TWin95Button::drawGlyphAndCaption(QPainter &painter) const
{
    const QImage image = currentGlyph();
    const QFontMetrics metrics(font());
    const QSize captionSize(metrics.horizontalAdvance(m_caption), metrics.height());
    const GlyphLayout layout =
        layoutGlyphLeft(size(), image.isNull() ? QSize() : image.size(), captionSize, -1, GlyphSpacing);
    const QPoint shift = m_down ? QPoint(1, 1) : QPoint(0, 0);

    painter.save();
    // A caption too long for the button must not paint over the edges.
    painter.setClipRect(rect().adjusted(2, 2, -2, -2));
    if (!image.isNull())
        painter.drawImage(layout.glyph + shift, image);
    if (!m_caption.isEmpty()) {
        painter.setFont(font());
        painter.setPen(isEnabled() ? palette().color(QPalette::ButtonText)
                                   : resolveColor(clGrayText, palette()));
        painter.drawText(layout.caption + shift + QPoint(0, metrics.ascent()), m_caption);
    }
    painter.restore();
}

void TWin95Button::drawFocusRect(QPainter &painter) const
{
    const QRect r = rect().adjusted(FocusInset, FocusInset, -FocusInset, -FocusInset);
    if (r.width() <= 0 || r.height() <= 0)
        return;
    // Every other pixel, as the classic desktop's focus rectangle.
    const QBrush dots(resolveColor(clWindowFrame, palette()), Qt::Dense4Pattern);
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), dots);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), dots);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), dots);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), dots);
}

// A right triangle whose right angle sits in the bottom-right corner, one pixel further out while
// pressed; its legs end at W - 8 - S and H - 8 - S. Drawn row by row so every pixel is exact.
void TWin95Button::drawDogEar(QPainter &painter) const
{
    const int corner = m_down ? 3 : 4;
    const int right = width() - corner;
    const int bottom = height() - corner;
    const int leg = bottom - (height() - 8 - m_dogEarSize);
    const QColor fill = resolveColor(m_dogEarColor, palette());
    const QColor outline = resolveColor(m_down ? clBtnFace : clBtnShadow, palette());

    drawPixelLine(painter, right - leg, bottom, leg + 1, 1, outline);
    for (int up = 1; up <= leg; ++up) {
        const int y = bottom - up;
        const int left = right - (leg - up);
        drawPixelLine(painter, left, y, 1, 1, outline);
        drawPixelLine(painter, left + 1, y, right - left - 1, 1, fill);
        drawPixelLine(painter, right, y, 1, 1, outline);
    }
}

void TWin95Button::mousePressEvent(QMouseEvent *event)
{
    const QPointer<TWin95Button> alive(this);
    const bool left = event->button() == Qt::LeftButton;
    if (left && focusPolicy() != Qt::NoFocus)
        setFocus(Qt::MouseFocusReason);
    Q_EMIT OnMouseDown();
    // A handler may have closed or destroyed the button.
    if (!alive || !left || !isVisible() || !isEnabled())
        return;
    m_leftHeld = true;
    setDown(rect().contains(event->position().toPoint()));
}

void TWin95Button::mouseMoveEvent(QMouseEvent *event)
{
    // The pressed look follows the pointer while the left button is held.
    if (m_leftHeld)
        setDown(rect().contains(event->position().toPoint()));
}

void TWin95Button::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointer<TWin95Button> alive(this);
    const bool inside = rect().contains(event->position().toPoint());
    if (event->button() != Qt::LeftButton) {
        if (inside)
            Q_EMIT OnMouseUp();
        return;
    }
    if (!m_leftHeld)
        return;
    m_leftHeld = false;
    Q_EMIT OnMouseUp();
    if (!alive)
        return;
    setDown(false);
    if (inside)
        Q_EMIT OnClick();
}

void TWin95Button::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void TWin95Button::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TWin95Button::hideEvent(QHideEvent *event)
{
    // A release that never comes (the window went away under the pointer) must not leave it pressed.
    m_leftHeld = false;
    m_down = false;
    QWidget::hideEvent(event);
}

void TWin95Button::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        m_leftHeld = false;
        m_down = false;
    }
    QWidget::changeEvent(event);
}
