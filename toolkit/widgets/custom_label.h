#pragma once

#include "toolkit/base/colors.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QPainter;

/// The plain label: a caption drawn on the label's own background.
///
/// - The caption is drawn from the top, aligned by `Alignment`, with "&" underlining the next
///   character while `ShowAccelChar` is on, tabs expanded, and lines broken at word boundaries when
///   `WordWrap` is on; at most 255 characters of it are drawn.
/// - `AutoSize` fits the label to its caption whenever the caption, the font or its colour, or the
///   measuring rules change: with `WordWrap` the width stays (unless a word is wider) and the height
///   follows the lines; without, both follow the caption. A right-aligned label keeps its right edge.
///   An empty caption leaves the bounds as they are.
/// - `Color` is the background, drawn unless `Transparent`. While `ParentColor` is on the label shows
///   its parent's `Color` (or the parent's face colour when it has none); setting `Color` ends that.
/// - The font carries a colour, `FontColor`. While `ParentFont` is on the label follows its parent's
///   font, and the parent's `FontColor` if it has one; any change of the font or of its colour ends
///   that, and notifies `fontChanged()`.
/// - A new label is 65 by 17 pixels, opaque, `Color` clWindow, `FontColor` clWindowText.
/// - Screen readers hear it as static text, its shown caption as its name. A label can have a
///   buddy, as Qt's labels do, which then takes the shown caption as its accessible name or description.
///
/// Every property write compares first: an equal value stores nothing and requests no repaint.
class TCustomLabel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(TAlignment Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(bool WordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(bool ShowAccelChar READ showAccelChar WRITE setShowAccelChar)
    Q_PROPERTY(bool Transparent READ transparent WRITE setTransparent)
    Q_PROPERTY(TColor Color READ color WRITE setColor)
    Q_PROPERTY(bool ParentColor READ parentColor WRITE setParentColor)
    Q_PROPERTY(TColor FontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(bool ParentFont READ parentFont WRITE setParentFont)

public:
    enum TAlignment
    {
        taLeftJustify,
        taRightJustify,
        taCenter
    };
    Q_ENUM(TAlignment)

    /// What the label's caption is to its buddy.
    enum BuddyUse
    {
        NamesControl,    ///< the control's accessible name; the label is the control's label
        DescribesControl ///< the control's accessible description
    };

    explicit TCustomLabel(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    TAlignment alignment() const { return m_alignment; }
    void setAlignment(TAlignment alignment);

    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);

    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wordWrap);

    bool showAccelChar() const { return m_showAccelChar; }
    void setShowAccelChar(bool show);

    bool transparent() const { return m_transparent; }
    void setTransparent(bool transparent);

    /// The background colour: the parent's while `ParentColor` is on.
    TColor color() const;
    void setColor(TColor color);

    bool parentColor() const { return m_parentColor; }
    void setParentColor(bool parentColor);

    /// The colour of the font: the parent's while `ParentFont` is on and the parent has one.
    TColor fontColor() const;
    void setFontColor(TColor color);

    bool parentFont() const { return m_parentFont; }
    void setParentFont(bool parentFont);

    /// The caption as the label shows it: at most 255 characters, "&" prefixes resolved while
    /// `ShowAccelChar` is on.
    QString shownCaption() const;

    /// The label's buddy, or null.
    QWidget *buddy() const { return m_buddy; }
    BuddyUse buddyUse() const { return m_buddyUse; }
    /// Makes `control` the label's buddy: the control takes `shownCaption()` as its accessible
    /// name or description, as `use` says, now and whenever the caption changes. A former buddy
    /// loses what it was given. Unlike `QLabel::setBuddy`, the label moves no focus.
    void setBuddy(QWidget *control, BuddyUse use = NamesControl);

protected:
    /// Called after every change of the font or of its colour: requests a repaint and re-measures
    /// the label when `AutoSize` is on.
    virtual void fontChanged();

    /// The alignment, accelerator and tab flags of the caption, without word breaking.
    unsigned captionFormat() const;
    /// The caption as the text drawing takes it: at most 255 characters.
    QString drawnCaption() const;

    /// Fills the label with `Color` unless it is transparent.
    void drawBackground(QPainter &painter) const;
    /// Draws `text` in the label's font and in `color` into `rect` with `flags`.
    void drawColoredText(QPainter &painter, const QRect &rect, const QString &text, unsigned flags,
                         TColor color) const;

    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void adjustBounds();
    void shownCaptionChanged();
    void giveBuddyCaption(QWidget *control, const QString &text) const;
    void stopFollowingParentFont();
    TColor inheritedColor() const;
    TColor inheritedFontColor() const;

    QString m_caption;
    TAlignment m_alignment = taLeftJustify;
    bool m_autoSize = true;
    bool m_wordWrap = false;
    bool m_showAccelChar = true;
    bool m_transparent = false;
    TColor m_color = clWindow;
    bool m_parentColor = true;
    TColor m_fontColor = clWindowText;
    bool m_parentFont = true;
    QPointer<QWidget> m_buddy;
    BuddyUse m_buddyUse = NamesControl;
    // Set while the label pins its own font, whose change event is then no news.
    bool m_pinningFont = false;
};
