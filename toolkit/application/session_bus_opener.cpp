#include "toolkit/application/session_bus_opener.h"

#include <QDBusConnection>
#include <QGuiApplication>

namespace {
using namespace Qt::StringLiterals;

bool hasBusBridge()
{
    const QString platform = QGuiApplication::platformName();
    return platform == u"xcb" || platform.startsWith(u"wayland");
}

// Where no bus runs, libdbus forks to launch one, from Qt's bus thread, while the main thread builds
// the window. AddressSanitizer's allocator is not safe across fork(): a child forked while another
// thread allocates can spin for ever on the allocator's lock before it reaches exec, and the
// connection, and with it the program, waits on it for ever. The sanitizer build therefore leaves the
// bus to the bridge, whose wait keeps the main thread from allocating meanwhile.
constexpr bool ForkSafeAllocator = !BRISKLET_SANITIZE;
} // namespace

void SessionBusOpener::start()
{
    if (!ForkSafeAllocator || running() || !hasBusBridge())
        return;
    // Exit hooks run in the reverse order of their registration, Qt's own destructors among them.
    // Naming a connection, which opens nothing, makes Qt set up its bus machinery first, so that
    // the thread's hook, registered after it, runs before the machinery is taken down.
    [[maybe_unused]] static const bool machinerySetUp = [] {
        QDBusConnection(u"brisklet-unused"_s);
        return true;
    }();
    // Without a thread the bridge opens the bus itself.
    startThread([] { QDBusConnection::sessionBus(); });
}

SessionBusOpener::~SessionBusOpener()
{
    finish();
}

void SessionBusOpener::finish()
{
    join();
}
