#include "toolkit/base/design_faces.h"

#include <QFontMetrics>

namespace {
constexpr QStringView SystemFace = u"System";
constexpr QStringView SansSerifFace = u"MS Sans Serif";
} // namespace

void toolkit::installFontSubstitutes()
{
    QFont::insertSubstitution(SystemFace.toString(), toolkit::StandInFace.toString());
    QFont::insertSubstitution(SansSerifFace.toString(), toolkit::StandInFace.toString());
}

void toolkit::setFontHeight(QFont &font, int height)
{
    font.setPixelSize(height < 0 ? -height : height);
}

int toolkit::fontHeight(const QFont &font)
{
    return -font.pixelSize();
}

bool toolkit::isDesignFace(const QString &family)
{
    return family == SystemFace || family == SansSerifFace;
}

QString toolkit::applyDesignFace(QFont &font)
{
    // Read before `setFamily` replaces it, since both the bold rule and the returned name depend
    // on the old family.
    const QString face = font.family();
    if (!isDesignFace(face))
        return {};
    font.setFamily(toolkit::StandInFace.toString());
    if (face == SystemFace)
        font.setBold(true);
    return face;
}

int toolkit::measureTextHeight(const QFont &font)
{
    // Adding 2 before dividing by 4 rounds to the nearest: 13 gives 67 / 4 = 16. A font sized in
    // points has pixel size -1 and is measured instead.
    if (font.family() == SystemFace && font.pixelSize() > 0)
        return (font.pixelSize() * 5 + 2) / 4;
    return QFontMetrics(font).height();
}
