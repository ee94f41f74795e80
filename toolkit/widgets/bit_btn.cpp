/*
 * Paints a push button as the style's bevel with glyph and caption on top, and turns Enter and
 * Escape into clicks by two routes. Keys sent to the button itself end in keyPressEvent, while a
 * Default or Cancel button also filters the events of its window. watchWindowKeys keeps that
 * filter on the right window, so it runs after a change of either flag or of the parent, and on
 * each show.
 */
#include "toolkit/widgets/bit_btn.h"

#include "resources/pictures.h"
#include "toolkit/base/picture.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <algorithm>

namespace {
// The face is the button inset by its bevel.
constexpr int BevelWidth = 1;
// What the size hint adds to glyph and caption: the bevel and a margin inside it.
constexpr QSize Padding(2 * (BevelWidth + 8), 2 * (BevelWidth + 4));

bool isEnterKey(const QKeyEvent *key)
{
    // The keypad's Enter carries KeypadModifier, so that bit is masked out; Shift+Enter or
    // Ctrl+Enter still fails.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool isEscapeKey(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
}
} // namespace

TBitBtn::TBitBtn(QWidget *parent) : TGlyphButton(AcceleratorCaption, Padding, parent) {}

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
    // The spacing feeds glyphGap(), so a layout may need a new size; the margin only moves what is
    // painted.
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
        setCaption(QStringLiteral("OK"));
        setGlyph(okGlyph());
        setNumGlyphs(2);
        setDefault(true);
    }
}

QPixmap TBitBtn::okGlyph()
{
    return toolkit::loadPicture(pictures::OkGlyph);
}

int TBitBtn::glyphGap() const
{
    // A spacing of -1 is a mode, not a width, and counts as 4 here; 10 stays 10.
    return std::max(m_spacing, 4);
}

QRect TBitBtn::faceRect() const
{
    return rect().adjusted(BevelWidth, BevelWidth, -BevelWidth, -BevelWidth);
}

void TBitBtn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawBevel(painter);
    drawGlyphAndCaption(painter, faceRect(), faceRect(), m_margin, m_spacing);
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
        // Copies only the base fields, such as state and palette, so the option keeps its own
        // type.
        focus.QStyleOption::operator=(option);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void TBitBtn::keyPressEvent(QKeyEvent *event)
{
    if (isEnterKey(event) || (m_cancel && isEscapeKey(event))) {
        click();
        // Ends the key's trip here; passed on to the window, it could press the button again
        // through eventFilter.
        event->accept();
        return;
    }
    TGlyphButton::keyPressEvent(event);
}

bool TBitBtn::event(QEvent *event)
{
    // An ancestor moving to another window sends no ParentChange here, so the next Show catches
    // that.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        watchWindowKeys();
    return TGlyphButton::event(event);
}

// Enter and Escape that no control wanted travel up to the window, where a default or cancel
// button picks them up.
bool TBitBtn::eventFilter(QObject *watched, QEvent *event)
{
    // A hidden or disabled button leaves the key to others instead of swallowing it.
    if (watched == m_watchedWindow && event->type() == QEvent::KeyPress && isVisible() && isEnabled()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((m_default && isEnterKey(key)) || (m_cancel && isEscapeKey(key))) {
            click();
            return true;
        }
    }
    return TGlyphButton::eventFilter(watched, event);
}

void TBitBtn::watchWindowKeys()
{
    QWidget *target = m_default || m_cancel ? window() : nullptr;
    if (target == this)
        target = nullptr; // a button on its own gets its keys directly
    if (target == m_watchedWindow)
        return;
    // The QPointer is null once the old window is destroyed, so no dead object is touched.
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = target;
    if (target)
        target->installEventFilter(this);
}
