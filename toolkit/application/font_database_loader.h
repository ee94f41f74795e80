#pragma once

#include "toolkit/application/start_up_thread.h"

#include <atomic>
#include <latch>

/// Fills Qt's font database on a thread of its own, the longest step of start-up: fontconfig reads
/// its configuration and caches while the application object is built, then the database fills
/// while the main thread goes on to the main window, until its first text waits for the database.
/// The application object owns it as its first base, so the thread starts before Qt's own start-up
/// and ends before Qt's end, or at exit() (`StartUpThread`).
class FontDatabaseLoader : public StartUpThread<FontDatabaseLoader>
{
public:
    /// Starts the thread: before the application object exists.
    FontDatabaseLoader();
    ~FontDatabaseLoader();

    /// Lets the thread go on to Qt's font database: once the application object exists, before
    /// anything asks it for a font.
    void applicationReady();

    /// Waits for the thread to end; without `applicationReady` first it ends without touching Qt.
    void finish();

private:
    std::latch m_fontconfigReady{1};
    std::latch m_applicationReady{1};
    bool m_released = false;
    std::atomic<bool> m_cancelled{false};
};
