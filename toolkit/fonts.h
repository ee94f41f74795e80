#pragma once

#include <QFont>
#include <atomic>
#include <latch>
#include <thread>

namespace toolkit {
/// The .ui files name the classic desktop fonts "System" and "MS Sans Serif", which a Debian
/// desktop lacks. Both are drawn with Liberation Sans, which has the metrics of the classic
/// sans-serif UI fonts; "System" was a bold face, so it stays bold.
void installFontSubstitutes();
} // namespace toolkit

/// While it lives, the program's default face is the design faces' stand-in, at the desktop's size.
/// Every text field lays itself out once in the default font as it is built, before its own font
/// arrives; in the stand-in face that costs no font lookup of its own. Menus and message boxes keep
/// the desktop's font once it is gone.
class StandInDefaultFace
{
public:
    StandInDefaultFace();
    ~StandInDefaultFace();
    StandInDefaultFace(const StandInDefaultFace &) = delete;
    StandInDefaultFace &operator=(const StandInDefaultFace &) = delete;

private:
    QFont m_desktopFont;
};

namespace toolkit {
/// Sets the character height of `font` as a .ui file's `Font.Height` gives it: a negative value is
/// the character height in pixels (the em size, without internal leading).
void setFontHeight(QFont &font, int height);

/// The .ui file's `Font.Height` of `font`: minus its pixel size.
int fontHeight(const QFont &font);

/// Whether `family` is one of the design faces a .ui file may name.
bool isDesignFace(const QString &family);

/// Brings a font that names a design face in line with that face: it names the stand-in face
/// directly, so that Qt need not look for the missing one, and "System" is bold. Returns the design
/// face it named, or an empty string for any other font, which it leaves alone.
QString applyDesignFace(QFont &font);

/// The height of the text "0" in `font`, as the scaling rule measures it. For the design's window
/// font "System" this is the height that face had, one quarter more than its character height
/// (13 -> 16, 16 -> 20), so the stored text heights compare like with like whatever face stands in
/// for it. Any other font is measured as drawn.
int measureTextHeight(const QFont &font);

} // namespace toolkit

/// Fills Qt's font database on a thread of its own, the longest step of start-up: fontconfig reads
/// its configuration and caches while the application object is built, then the database fills
/// while the main thread goes on to the main window, until its first text waits for the database.
/// The application object owns it as its first base, so the thread starts before Qt's own start-up
/// and ends before Qt's end. Should Qt end the process with exit() instead, which leaves the
/// application object's destructor out, an exit hook joins the thread, so nothing of ours is left
/// running or joinable.
class FontDatabaseLoader
{
public:
    /// Starts the thread: before the application object exists.
    FontDatabaseLoader();
    ~FontDatabaseLoader();
    FontDatabaseLoader(const FontDatabaseLoader &) = delete;
    FontDatabaseLoader &operator=(const FontDatabaseLoader &) = delete;

    /// Lets the thread go on to Qt's font database: once the application object exists, before
    /// anything asks it for a font.
    void applicationReady();

    /// Waits for the thread to end; without `applicationReady` first it ends without touching Qt.
    void finish();

private:
    static void finishAtExit();

    std::thread m_thread;
    std::latch m_fontconfigReady{1};
    std::latch m_applicationReady{1};
    bool m_released = false;
    std::atomic<bool> m_cancelled{false};
};
