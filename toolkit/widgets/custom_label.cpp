#include "toolkit/widgets/custom_label.h"

#include "toolkit/base/design_properties.h"
#include "toolkit/base/text_drawing.h"

#include <QAccessible>
#include <QEvent>
#include <QPainter>
#include <algorithm>

namespace {
// A colour the parent declares or was given by its .ui file, if it has one.
bool readColorProperty(const QWidget *parent, const char *name, TColor &color)
{
    const QVariant value = parent->property(name);
    bool ok = false;
    const int number = value.toInt(&ok);
    if (ok)
        color = number;
    return ok;
}
} // namespace

TCustomLabel::TCustomLabel(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(65, 17);
}

void TCustomLabel::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    adjustBounds();
    update();
    shownCaptionChanged();
}

void TCustomLabel::setAlignment(TAlignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    update();
}

void TCustomLabel::setAutoSize(bool autoSize)
{
    if (autoSize == m_autoSize)
        return;
    m_autoSize = autoSize;
    adjustBounds();
    update();
}

void TCustomLabel::setWordWrap(bool wordWrap)
{
    if (wordWrap == m_wordWrap)
        return;
    m_wordWrap = wordWrap;
    adjustBounds();
    update();
}

void TCustomLabel::setShowAccelChar(bool show)
{
    if (show == m_showAccelChar)
        return;
    m_showAccelChar = show;
    adjustBounds();
    update();
    shownCaptionChanged();
}

void TCustomLabel::setTransparent(bool transparent)
{
    if (transparent == m_transparent)
        return;
    m_transparent = transparent;
    // Only an opaque label covers every pixel; a transparent one needs what lies behind it drawn.
    setAttribute(Qt::WA_OpaquePaintEvent, !transparent);
    update();
}

TColor TCustomLabel::color() const
{
    return m_parentColor && parentWidget() ? inheritedColor() : m_color;
}

void TCustomLabel::setColor(TColor color)
{
    if (color == this->color())
        return;
    m_color = color;
    m_parentColor = false;
    update();
}

void TCustomLabel::setParentColor(bool parentColor)
{
    if (parentColor == m_parentColor)
        return;
    if (!parentColor)
        m_color = color(); // keeps showing what it showed
    m_parentColor = parentColor;
    update();
}

TColor TCustomLabel::fontColor() const
{
    return m_parentFont && parentWidget() ? inheritedFontColor() : m_fontColor;
}

void TCustomLabel::setFontColor(TColor color)
{
    if (color == fontColor())
        return;
    stopFollowingParentFont();
    m_fontColor = color;
    fontChanged();
}

void TCustomLabel::setParentFont(bool parentFont)
{
    if (parentFont == m_parentFont)
        return;
    if (parentFont) {
        m_parentFont = true;
        m_pinningFont = true;
        setFont(QFont()); // back to the inherited font
        m_pinningFont = false;
    } else {
        stopFollowingParentFont();
    }
    fontChanged();
}

QString TCustomLabel::shownCaption() const
{
    return toolkit::shownText(drawnCaption(), captionFormat());
}

void TCustomLabel::setBuddy(QWidget *control, BuddyUse use)
{
    if (control == m_buddy && use == m_buddyUse)
        return;
    giveBuddyCaption(m_buddy, QString());
    m_buddy = control;
    m_buddyUse = use;
    giveBuddyCaption(m_buddy, shownCaption());
}

void TCustomLabel::shownCaptionChanged()
{
    // A screen reader keeps the name it was told, so a new one is announced, as Qt's own label does;
    // without one listening, nothing need be built for it.
    if (QAccessible::isActive() && accessibleName().isEmpty()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    if (m_buddy)
        giveBuddyCaption(m_buddy, shownCaption());
}

void TCustomLabel::giveBuddyCaption(QWidget *control, const QString &text) const
{
    if (!control)
        return;
    if (m_buddyUse == NamesControl)
        control->setAccessibleName(text);
    else
        control->setAccessibleDescription(text);
}

void TCustomLabel::fontChanged()
{
    adjustBounds();
    update();
}

unsigned TCustomLabel::captionFormat() const
{
    unsigned flags = TextExpandTabs;
    if (m_alignment == taRightJustify)
        flags |= TextRight;
    else if (m_alignment == taCenter)
        flags |= TextCenter;
    if (!m_showAccelChar)
        flags |= TextNoPrefix;
    return flags;
}

QString TCustomLabel::drawnCaption() const
{
    return toolkit::cutToTextBuffer(m_caption);
}

void TCustomLabel::drawBackground(QPainter &painter) const
{
    if (!m_transparent)
        painter.fillRect(rect(), toolkit::resolveColor(color(), palette()));
}

void TCustomLabel::drawColoredText(QPainter &painter, const QRect &rect, const QString &text, unsigned flags,
                                   TColor color) const
{
    painter.setFont(font());
    painter.setPen(toolkit::resolveColor(color, palette()));
    toolkit::drawText(painter, rect, text, flags);
}

void TCustomLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawBackground(painter);
    const unsigned flags = captionFormat() | (m_wordWrap ? TextWordBreak : 0u);
    drawColoredText(painter, rect(), drawnCaption(), flags, isEnabled() ? fontColor() : clGrayText);
}

void TCustomLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        if (m_pinningFont)
            return;
        // A font set on the label itself (rather than passed down from the parent) ends following.
        if (m_parentFont && testAttribute(Qt::WA_SetFont)) {
            m_fontColor = fontColor();
            m_parentFont = false;
        }
        fontChanged();
        break;
    case QEvent::ParentChange:
        // The inherited colours may be others now; the inherited font arrives as a font change.
        update();
        break;
    default:
        break;
    }
}

void TCustomLabel::adjustBounds()
{
    // An empty caption has nothing to fit: the label keeps its bounds rather than shrinking to
    // nothing, which would also lose the width that word wrapping measures against.
    if (!m_autoSize || m_caption.isEmpty())
        return;
    // Measured as drawn; the alignment in the format places lines but never changes their widths.
    const unsigned flags = captionFormat() | (m_wordWrap ? TextWordBreak : 0u);
    const QSize needed = toolkit::measureText(fontMetrics(), drawnCaption(), width(), flags);
    const int newWidth = m_wordWrap ? std::max(width(), needed.width()) : needed.width();
    const QRect old = geometry();
    const int left = m_alignment == taRightJustify ? old.left() + old.width() - newWidth : old.left();
    setGeometry(left, old.top(), newWidth, needed.height());
}

void TCustomLabel::stopFollowingParentFont()
{
    if (!m_parentFont)
        return;
    m_fontColor = fontColor();
    m_parentFont = false;
    // Every property of the current font counts as the label's own from now on, so later changes of
    // the parent's font no longer reach it.
    QFont own = font();
    own.setResolveMask(QFont::AllPropertiesResolved);
    m_pinningFont = true;
    setFont(own);
    m_pinningFont = false;
}

TColor TCustomLabel::inheritedColor() const
{
    const QWidget *parent = parentWidget();
    TColor color = clBtnFace;
    if (readColorProperty(parent, DesignProperty::Color, color))
        return color;
    // A parent without a colour of its own: the colour it fills itself with.
    return parent->backgroundRole() == QPalette::Base ? clWindow : clBtnFace;
}

TColor TCustomLabel::inheritedFontColor() const
{
    TColor color = clWindowText;
    readColorProperty(parentWidget(), DesignProperty::FontColor, color);
    return color;
}
