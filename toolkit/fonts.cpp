#include "fonts.h"

#include <QFontMetrics>

namespace {
constexpr QStringView SystemFace = u"System";
constexpr QStringView SansSerifFace = u"MS Sans Serif";
constexpr QStringView Substitute = u"Liberation Sans";
} // namespace

void installFontSubstitutes()
{
    QFont::insertSubstitution(SystemFace.toString(), Substitute.toString());
    QFont::insertSubstitution(SansSerifFace.toString(), Substitute.toString());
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
