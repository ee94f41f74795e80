/*
 * Looks a path up among the compiled-in XPM pictures first and falls back to Qt's own loading.
 */
#include "toolkit/base/picture.h"

#include "resources/pictures.h"

#include <QImage>
#include <QString>

namespace toolkit {
QPixmap loadPicture(const char *path)
{
    if (const char *const *xpm = pictures::xpmData(path))
        return QPixmap::fromImage(QImage(xpm));
    return QPixmap(QString::fromUtf8(path));
}
} // namespace toolkit
