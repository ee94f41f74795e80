#pragma once

#include <QPixmap>
#include <QWidget>

/// A picture drawn on its parent, its top-left corner at the control's top-left corner and cut at the
/// control's bounds. The picture is drawn as it is: only pixels the picture itself leaves transparent
/// show what lies behind.
///
/// With `AutoSize` on, the control takes the picture's size whenever the picture or `AutoSize`
/// changes; an empty picture leaves the size as it is.
class TImage : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPixmap Picture READ picture WRITE setPicture)
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)

public:
    /// An empty image of 105 by 105 pixels, `AutoSize` off.
    explicit TImage(QWidget *parent = nullptr);

    QPixmap picture() const { return m_picture; }
    void setPicture(const QPixmap &picture);

    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void adjustBounds();

    QPixmap m_picture;
    bool m_autoSize = false;
};
