#pragma once

#include <QPixmap>

/// A picture of the program's own: an XPM picture of the resources is decoded by Qt's XPM reader
/// from the data compiled in, without Qt's image plug-ins, since finding the reader for a file
/// makes Qt load every plug-in it has (gif, ico, jpeg, svg...). Any other path loads as
/// `QPixmap(path)` does. The .ui files name it as their pixmap function.
namespace toolkit {
QPixmap loadPicture(const char *path);
} // namespace toolkit
