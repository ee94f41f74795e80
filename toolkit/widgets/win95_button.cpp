#include "toolkit/widgets/win95_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <qdrawutil.h>

namespace {
// The group of glyph and caption is centered with this gap between the two.
constexpr int GlyphSpacing = 4;
// The dotted focus rectangle runs this far inside the button's edge.
constexpr int FocusInset = 3;
// What the size hint adds to glyph and caption: the focus rectangle's inset and a margin inside it.
constexpr QSize Padding(2 * (FocusInset + 5), 2 * (FocusInset + 3));

void drawPixelLine(QPainter &painter, int x, int y, int width, int height, const QColor &color)
{
    if (width > 0 && height > 0)
        painter.fillRect(QRect(x, y, width, height), color);
}
} // namespace

TWin95Button::TWin95Button(QWidget *parent) : TGlyphButton(PlainCaption, Padding, parent)
{
    // Tab reaches it; a left press focuses it by hand, because a right press must not.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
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
    // the press's own repaint, not whenever the event loop gets round to it. The colour is in the
    // triangle alone, so only its corner is painted and sent to the screen.
    repaint(dogEarRect());
}

void TWin95Button::setDogEarSize(int size)
{
    size = std::clamp(size, 0, 255);
    if (size == m_dogEarSize)
        return;
    m_dogEarSize = size;
    update();
}

void TWin95Button::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    drawFaceAndEdges(painter);
    // A caption too long for the button must not paint over the edges.
    drawGlyphAndCaption(painter, rect(), rect().adjusted(2, 2, -2, -2), -1, GlyphSpacing, event->rect());
    if (hasFocus())
        drawFocusRect(painter);
    if (m_dogEar)
        drawDogEar(painter);
}

void TWin95Button::drawFaceAndEdges(QPainter &painter) const
{
    const QPalette &colors = palette();
    const QColor face = toolkit::resolveColor(clBtnFace, colors);
    // Qt's classic button leaves the middle of a button too small for both edges unfilled.
    if (width() <= 4 || height() <= 4)
        painter.fillRect(rect(), face);
    if (!qFuzzyCompare(painter.device()->devicePixelRatio(), qreal(1))) {
        const QBrush faceBrush(face);
        qDrawWinButton(&painter, rect(), toolkit::edgePalette(colors), isDown(), &faceBrush);
        return;
    }
    // At one device pixel per pixel, the same two edges as qDrawWinButton's, filled as pixel rows
    // and columns: its lines cost several times as much, at every press and release.
    const QColor light = toolkit::resolveColor(clBtnHighlight, colors);
    const QColor frame = toolkit::resolveColor(clWindowFrame, colors);
    const QColor shadow = toolkit::resolveColor(clBtnShadow, colors);
    const bool down = isDown();
    const int w = width();
    const int h = height();
    if (w < 2 || h < 2)
        return;
    // Outer edge: top and left, then bottom and right.
    const QColor &outerTopLeft = down ? frame : light;
    const QColor &outerBottomRight = down ? light : frame;
    drawPixelLine(painter, 0, 0, 1, h - 1, outerTopLeft);
    drawPixelLine(painter, 0, 0, w - 1, 1, outerTopLeft);
    drawPixelLine(painter, 0, h - 1, w, 1, outerBottomRight);
    drawPixelLine(painter, w - 1, 0, 1, h, outerBottomRight);
    if (w <= 4 || h <= 4)
        return;
    const QColor &innerTopLeft = down ? shadow : face;
    const QColor &innerBottomRight = down ? face : shadow;
    drawPixelLine(painter, 1, 1, 1, h - 3, innerTopLeft);
    drawPixelLine(painter, 1, 1, w - 3, 1, innerTopLeft);
    drawPixelLine(painter, 1, h - 2, w - 2, 1, innerBottomRight);
    drawPixelLine(painter, w - 2, 1, 1, h - 2, innerBottomRight);
    painter.fillRect(QRect(2, 2, w - 4, h - 4), face);
}

void TWin95Button::drawFocusRect(QPainter &painter) const
{
    const QRect r = rect().adjusted(FocusInset, FocusInset, -FocusInset, -FocusInset);
    if (r.width() <= 0 || r.height() <= 0)
        return;
    // Every other pixel, as the classic desktop's focus rectangle.
    const QBrush dots(toolkit::resolveColor(clWindowFrame, palette()), Qt::Dense4Pattern);
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), dots);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), dots);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), dots);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), dots);
}

// A right triangle whose right angle sits in the bottom-right corner, one pixel further out while
// pressed; its legs end at W - 8 - S and H - 8 - S. Drawn row by row so every pixel is exact.
QRect TWin95Button::dogEarRect() const
{
    const int corner = isDown() ? 3 : 4;
    const int right = width() - corner;
    const int bottom = height() - corner;
    const int leg = bottom - (height() - 8 - m_dogEarSize);
    return QRect(QPoint(right - leg, bottom - leg), QPoint(right, bottom));
}

void TWin95Button::drawDogEar(QPainter &painter) const
{
    const QRect corner = dogEarRect();
    const int right = corner.right();
    const int bottom = corner.bottom();
    const int leg = corner.width() - 1;
    const QColor fill = toolkit::resolveColor(m_dogEarColor, palette());
    const QColor outline = toolkit::resolveColor(isDown() ? clBtnFace : clBtnShadow, palette());

    // The two legs in one stroke each, then the slope and the fill row by row.
    drawPixelLine(painter, right - leg, bottom, leg + 1, 1, outline);
    drawPixelLine(painter, right, bottom - leg, 1, leg, outline);
    for (int up = 1; up < leg; ++up) {
        const int y = bottom - up;
        const int left = right - (leg - up);
        drawPixelLine(painter, left, y, 1, 1, outline);
        drawPixelLine(painter, left + 1, y, right - left - 1, 1, fill);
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
    setDown(hitButton(event->position().toPoint()));
}

void TWin95Button::mouseMoveEvent(QMouseEvent *event)
{
    // The pressed look follows the pointer while the left button is held.
    if (m_leftHeld)
        setDown(hitButton(event->position().toPoint()));
}

void TWin95Button::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointer<TWin95Button> alive(this);
    const bool inside = hitButton(event->position().toPoint());
    if (event->button() != Qt::LeftButton) {
        if (inside)
            Q_EMIT OnMouseUp();
        return;
    }
    if (!m_leftHeld)
        return;
    m_leftHeld = false;
    // Released first: the handler's colour then repaints the released button in one pass, which
    // is on screen before the click's work; drawn after the colour it would be a second pass, and
    // wait for the click handler.
    setDown(false);
    Q_EMIT OnMouseUp();
    if (!alive)
        return;
    if (inside)
        Q_EMIT clicked(isChecked());
}

namespace {
// Space, Return and the keypad's Enter press a focused button on every desktop; with Ctrl, Alt or
// Shift they are the window's keys (Ctrl+Return makes the code).
bool pressKey(const QKeyEvent *event)
{
    if (event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier))
        return false;
    return event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}
} // namespace

// The keys give the mouse's click without its OnMouseDown and OnMouseUp, whose dog-ear colours are
// the mouse's own feedback. Space looks pressed while held and clicks on its release, as Qt's
// buttons do; Return and Enter click at once.
void TWin95Button::keyPressEvent(QKeyEvent *event)
{
    if (!pressKey(event) || !isEnabled()) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat() || m_leftHeld)
        return;
    if (event->key() == Qt::Key_Space) {
        m_spaceHeld = true;
        setDown(true);
        return;
    }
    Q_EMIT clicked(isChecked());
}

void TWin95Button::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Space || !m_spaceHeld) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat())
        return;
    m_spaceHeld = false;
    setDown(false);
    Q_EMIT clicked(isChecked());
}

// Past Qt's button, which lets go of a press when the focus leaves: a held press stays until its
// release here.
void TWin95Button::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void TWin95Button::focusOutEvent(QFocusEvent *event)
{
    // A Space held while the focus leaves lets go without a click, as on Qt's buttons.
    if (m_spaceHeld) {
        m_spaceHeld = false;
        setDown(false);
    }
    QWidget::focusOutEvent(event);
    update();
}

void TWin95Button::hideEvent(QHideEvent *event)
{
    // A release that never comes (the window went away under the pointer) must not leave it pressed.
    release();
    TGlyphButton::hideEvent(event);
}

void TWin95Button::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        release();
    TGlyphButton::changeEvent(event);
}

void TWin95Button::release()
{
    m_leftHeld = false;
    m_spaceHeld = false;
    setDown(false);
}
