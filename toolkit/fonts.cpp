/*
 * Maps the design's font faces to an installed one, converts between .ui font heights and pixel
 * sizes, and loads the font database on a second thread. Two latches order that thread against the
 * main one: fontconfig initialises first, then the thread waits until it is released or cancelled.
 * Both the destructor and the exit hook end in the same join.
 */
#include "fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <cstdlib>
#include <fontconfig/fontconfig.h>

namespace {
constexpr QStringView SystemFace = u"System";
constexpr QStringView SansSerifFace = u"MS Sans Serif";
constexpr QStringView Substitute = u"Liberation Sans";
} // namespace

void toolkit::installFontSubstitutes()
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

void toolkit::setFontHeight(QFont &font, int height)
{
    // The sign is dropped, so -13 and 13 both give 13 pixels.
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
    // Read before the family is replaced, since the bold test and the result need the old name.
    const QString face = font.family();
    if (!isDesignFace(face))
        return {};
    font.setFamily(Substitute.toString());
    if (face == SystemFace)
        font.setBold(true);
    return face;
}

int toolkit::measureTextHeight(const QFont &font)
{
    // Adding 2 rounds to the nearest: 15 gives 77 / 4 = 19, where 75 / 4 would give 18.
    if (font.family() == SystemFace && font.pixelSize() > 0)
        return (font.pixelSize() * 5 + 2) / 4;
    return QFontMetrics(font).height();
}

namespace {
// The loader whose thread may still run; the exit hook joins it.
std::atomic<FontDatabaseLoader *> runningLoader{nullptr};
} // namespace

FontDatabaseLoader::FontDatabaseLoader()
{
    static const bool hooked = std::atexit(finishAtExit) == 0;
    if (!hooked)
        return; // without the hook the thread could outlive an exit(); the main thread loads alone
    runningLoader = this;
    m_thread = std::thread([this] {
        FcInit();
        m_fontconfigReady.count_down();
        m_applicationReady.wait();
        if (!m_cancelled)
            QFontDatabase::families(); // fills the database, whose functions are all thread-safe
    });
}

FontDatabaseLoader::~FontDatabaseLoader()
{
    finish();
    runningLoader = nullptr;
}

void FontDatabaseLoader::applicationReady()
{
    if (!m_thread.joinable() || m_released)
        return;
    // Keeps the main thread from asking for fonts while FcInit still runs.
    m_fontconfigReady.wait();
    m_released = true;
    m_applicationReady.count_down();
}

void FontDatabaseLoader::finish()
{
    if (!m_thread.joinable())
        return;
    // A thread never released still waits on the latch, so joining it without this count-down
    // would hang.
    if (!m_released) {
        m_cancelled = true;
        m_released = true;
        m_applicationReady.count_down();
    }
    m_thread.join();
}

void FontDatabaseLoader::finishAtExit()
{
    if (FontDatabaseLoader *loader = runningLoader.exchange(nullptr))
        loader->finish();
}
