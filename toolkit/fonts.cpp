#include "fonts.h"

#include <QFontMetrics>

namespace {
const QString SystemFace = QStringLiteral("System");
const QString SansSerifFace = QStringLiteral("MS Sans Serif");
const QString Substitute = QStringLiteral("Liberation Sans");
} // namespace

void installFontSubstitutes()
{
    QFont::insertSubstitution(SystemFace, Substitute);
    QFont::insertSubstitution(SansSerifFace, Substitute);
}

void setFontHeight(QFont &font, int height)
{
    font.setPixelSize(height < 0 ? -height : height);
}

int fontHeight(const QFont &font)
{
    return -font.pixelSize();
}

void applyDesignFace(QFont &font)
{
    if (font.family() == SystemFace)
        font.setBold(true);
}

int measureTextHeight(const QFont &font)
{
    if (font.family() == SystemFace && font.pixelSize() > 0)
        return (font.pixelSize() * 5 + 2) / 4;
    return QFontMetrics(font).height();
}
