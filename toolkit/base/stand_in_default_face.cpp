/*
 * Swaps the application font's family on construction and puts the saved font back on destruction,
 * so overlapping instances must nest.
 */
#include "toolkit/base/stand_in_default_face.h"

#include "toolkit/base/design_faces.h"

#include <QGuiApplication>

StandInDefaultFace::StandInDefaultFace() : m_desktopFont(QGuiApplication::font())
{
    QFont font = m_desktopFont;
    font.setFamily(toolkit::StandInFace.toString());
    QGuiApplication::setFont(font);
}

StandInDefaultFace::~StandInDefaultFace()
{
    QGuiApplication::setFont(m_desktopFont);
}
