#include "fonts.h"

#include <QFontMetrics>
#include <QGuiApplication>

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

StandInDefaultFace::StandInDefaultFace() : m_desktopFont(QGuiApplication::font())
{
    QFont font = m_desktopFont;
    font.setFamily(Substitute.toString());
    QGuiApplication::setFont(font);
}

StandInDefaultFace::~StandInDefaultFace()
{
    QGuiApplication::setFont(m_desktopFont);
}

void setFontHeight(QFont &font, int height)
{
    font.setPixelSize(height < 0 ? -height : height);
}

int fontHeight(const QFont &font)
{
    return -font.pixelSize();
}

bool isDesignFace(const QString &family)
{
    return family == SystemFace || family == SansSerifFace;
}

QString applyDesignFace(QFont &font)
{
    const QString face = font.family();
    if (!isDesignFace(face))
        return {};
    font.setFamily(Substitute.toString());
    if (face == SystemFace)
        font.setBold(true);
    return face;
}

int measureTextHeight(const QFont &font)
{
    if (font.family() == SystemFace && font.pixelSize() > 0)
        return (font.pixelSize() * 5 + 2) / 4;
    return QFontMetrics(font).height();
}
