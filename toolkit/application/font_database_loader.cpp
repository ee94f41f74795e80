#include "toolkit/application/font_database_loader.h"

#include <QFontDatabase>
#include <QStringList>
#include <cstdlib>
#include <fontconfig/fontconfig.h>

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
    m_fontconfigReady.wait();
    m_released = true;
    m_applicationReady.count_down();
}

void FontDatabaseLoader::finish()
{
    if (!m_thread.joinable())
        return;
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
