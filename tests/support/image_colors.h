#pragma once

#include <QImage>
#include <QRect>
#include <QSet>

/// The colours of the pixels of `image` inside `area` (all of it by default).
inline QSet<QRgb> colorsIn(const QImage &image, const QRect &area = {})
{
    const QRect within = area.isNull() ? image.rect() : area;
    QSet<QRgb> colors;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            colors.insert(image.pixel(x, y));
    return colors;
}
