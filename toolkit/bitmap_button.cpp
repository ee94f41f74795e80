/*
 * Builds a push button on `QAbstractButton`, with a glyph and a caption laid out together in the
 * face. The size hint and the painting take the image from `currentGlyph` and measure the caption
 * with the same flags, so what is measured is what is drawn. Key presses come in two ways:
 * straight to the button when it has the focus, or through an event filter on its window when it
 * is a default or cancel button. Both end in `click`.
 */
#include "bitmap_button.h"

#include "colors.h"
#include "glyph.h"
#include "resources/pictures.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <algorithm>

namespace {
// The face is the button inset by its bevel.
constexpr int BevelWidth = 1;
// Used for measuring and drawing alike; with different flags an `&` that marks a mnemonic could be
// counted in the width but not drawn.
constexpr int CaptionFlags = Qt::TextShowMnemonic | Qt::TextSingleLine;

bool isEnterKey(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool isEscapeKey(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
}
} // namespace

TBitBtn::TBitBtn(QWidget *parent) : QAbstractButton(parent)
{
    // Mouse, keyboard and window-key presses all end in `clicked`, so this one connection makes
    // each of them emit `OnClick`.
    connect(this, &QAbstractButton::clicked, this, &TBitBtn::OnClick);
}

void TBitBtn::setCaption(const QString &caption)
{
    if (caption == text())
        return;
    setText(caption);
}

void TBitBtn::setGlyph(const QPixmap &glyph)
{
    // When the glyph answers false, neither the geometry nor the painting is renewed.
    if (!m_glyph.setBitmap(glyph))
        return;
    updateGeometry();
    update();
}

void TBitBtn::setNumGlyphs(int count)
{
    if (!m_glyph.setCount(count))
        return;
    updateGeometry();
    update();
}

void TBitBtn::setMargin(int margin)
{
    if (margin == m_margin)
        return;
    m_margin = margin;
    update();
}

void TBitBtn::setSpacing(int spacing)
{
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    updateGeometry();
    update();
}

void TBitBtn::setDefault(bool on)
{
    if (on == m_default)
        return;
    m_default = on;
    watchWindowKeys();
    update();
}

void TBitBtn::setCancel(bool on)
{
    if (on == m_cancel)
        return;
    m_cancel = on;
    watchWindowKeys();
}

void TBitBtn::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    if (kind == bkOK) {
        // These go through the ordinary setters, so settings made after `setKind` replace them,
        // and going back to `bkCustom` undoes none of them.
        setCaption(QStringLiteral("OK"));
        setGlyph(okGlyph());
        setNumGlyphs(2);
        setDefault(true);
    }
}

QPixmap TBitBtn::okGlyph()
{
    return QPixmap(pictures::OkGlyph.toString());
}

QSize TBitBtn::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QSize captionSize = metrics.size(CaptionFlags, text());
    const QImage image = currentGlyph();
    // The gap counts only when there are both a glyph and a caption. With an 18-pixel glyph, a
    // 40-pixel caption and spacing 4 the width is 18 + 4 + 40 + 18 = 80; a 20-pixel caption gives
    // 60, which is raised to 75.
    const int gap = !image.isNull() && captionSize.width() > 0 ? std::max(m_spacing, 4) : 0;
    const int width = image.width() + gap + captionSize.width() + 2 * (BevelWidth + 8);
    const int height = std::max(image.height(), metrics.height()) + 2 * (BevelWidth + 4);
    return {std::max(width, 75), height};
}

QRect TBitBtn::faceRect() const
{
    return rect().adjusted(BevelWidth, BevelWidth, -BevelWidth, -BevelWidth);
}

QImage TBitBtn::currentGlyph() const
{
    return m_glyph.image(isEnabled(), isDown(), palette());
}

void TBitBtn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawBevel(painter);
    drawGlyphAndCaption(painter);
}

void TBitBtn::drawBevel(QPainter &painter) const
{
    QStyleOptionButton option;
    option.initFrom(this);
    option.features = m_default ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void TBitBtn::drawGlyphAndCaption(QPainter &painter) const
{
    const QRect face = faceRect();
    const QImage image = currentGlyph();
    const QFontMetrics metrics(font());
    const QSize captionSize(metrics.size(CaptionFlags, text()).width(), metrics.height());
    // Without a glyph the layout is given an invalid size, not the 0 x 0 size of a null image.
    const GlyphLayout layout = layoutGlyphLeft(face.size(), image.isNull() ? QSize() : image.size(),
                                               captionSize, m_margin, m_spacing);
    // A pressed button moves glyph and caption one pixel right and down together.
    const QPoint origin = face.topLeft() + (isDown() ? QPoint(1, 1) : QPoint(0, 0));

    painter.save();
    // Contents larger than the face are cut off here and do not run over the bevel.
    painter.setClipRect(face);
    if (!image.isNull())
        painter.drawImage(origin + layout.glyph, image);
    if (!text().isEmpty()) {
        painter.setFont(font());
        painter.setPen(isEnabled() ? palette().color(QPalette::ButtonText)
                                   : resolveColor(clGrayText, palette()));
        painter.drawText(QRect(origin + layout.caption, captionSize), CaptionFlags, text());
    }
    painter.restore();
}

void TBitBtn::keyPressEvent(QKeyEvent *event)
{
    // With the focus, Enter presses the button whether or not it is the default one, while Escape
    // needs `Cancel`. Other keys, Space among them, go to the base class.
    if (isEnterKey(event) || (m_cancel && isEscapeKey(event))) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

bool TBitBtn::event(QEvent *event)
{
    // `window()` can change when the button gets a new parent. Moving an ancestor sends the button
    // no ParentChange, so the window is looked up again when the button is shown.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        watchWindowKeys();
    return QAbstractButton::event(event);
}

// Enter and Escape that no control wanted travel up to the window, where a default or cancel
// button picks them up.
bool TBitBtn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::KeyPress && isVisible() && isEnabled()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((m_default && isEnterKey(key)) || (m_cancel && isEscapeKey(key))) {
            click();
            // Returning true keeps the key from the window and from filters installed earlier, so
            // one press does not click a second button there.
            return true;
        }
    }
    return QAbstractButton::eventFilter(watched, event);
}

void TBitBtn::watchWindowKeys()
{
    QWidget *target = m_default || m_cancel ? window() : nullptr;
    if (target == this)
        target = nullptr; // a button on its own gets its keys directly
    if (target == m_watchedWindow)
        return;
    // The old window's filter goes first; otherwise keys in a window the button has left would
    // still arrive at `eventFilter`.
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = target;
    if (target)
        target->installEventFilter(this);
}
