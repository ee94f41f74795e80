#include "toolkit/application/font_database_loader.h"

#include <QFontDatabase>
#include <QStringList>
#include <fontconfig/fontconfig.h>

FontDatabaseLoader::FontDatabaseLoader()
{
    // Without a thread the main thread loads the fonts alone, when the first text asks.
    startThread([this] {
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
}

void FontDatabaseLoader::applicationReady()
{
    if (!running() || m_released)
        return;
    m_fontconfigReady.wait();
    m_released = true;
    m_applicationReady.count_down();
}

void FontDatabaseLoader::finish()
{
    if (!running())
        return;
    if (!m_released) {
        m_cancelled = true;
        m_released = true;
        m_applicationReady.count_down();
    }
    join();
}
