#include "startup.h"

#include "about_box.h"
#include "brisklet_version.h"
#include "help_frm.h"
#include "input_frm.h"
#include "output_frm.h"
#include "toolkit/application/application.h"
#include "toolkit/base/picture.h"
#include "toolkit/base/stand_in_default_face.h"

#include <QEvent>
#include <QIcon>
#include <exception>
#include <memory>
#include <utility>

namespace {
template <class Form> void createForm(Form *&global)
{
    global = new Form;
}

template <class Form> void destroyForm(Form *&global)
{
    delete global;
    global = nullptr;
}

void createHiddenForms()
{
    createForm(OutputFrm);
    createForm(AboutBox);
    createForm(HelpFrm);
}

// Start-up in two steps: the main window, then what its first sight does not need (the hidden
// windows and the program's icon). Both build with the stand-in default face.
class StartUp : public QObject
{
public:
    StartUp() : m_defaultFace(std::make_unique<StandInDefaultFace>()) { createForm(InputFrm); }
    ~StartUp() override
    {
        if (pending == this)
            pending = nullptr;
    }
    StartUp(const StartUp &) = delete;
    StartUp &operator=(const StartUp &) = delete;

    // The second step follows the main window's first paint, or whatever asks for it sooner.
    void deferUntilFirstPaint()
    {
        pending = this;
        InputFrm->installEventFilter(this);
    }

    // Shown, but raised and activated only in the second step: at the first showing the new window
    // is on top already, and each of the two makes Qt wait on the X server (the stacking change's
    // position and frame queries, the focus change's sync) before it paints.
    void showMainWindow()
    {
        InputFrm->showUnraised();
        m_raisePending = true;
    }

    void finish()
    {
        if (m_done)
            return;
        m_done = true;
        if (pending == this)
            pending = nullptr;
        InputFrm->removeEventFilter(this);
        if (std::exchange(m_raisePending, false) && InputFrm->isVisible())
            InputFrm->raiseAndActivate();
        QApplication::setWindowIcon(QIcon(toolkit::loadPicture(":/main_icon.xpm")));
        createHiddenForms();
        m_defaultFace.reset();
        // The main window has waited for the font database and the session bus, so this is only
        // the join.
        if (TApplication *app = TApplication::instance())
            app->finishStartUpThreads();
    }

    // Within the event loop a window that cannot be built ends the program; `rethrow` also tells the
    // caller, a handler that cannot go on without it.
    void finishInEventLoop(bool rethrow)
    {
        try {
            finish();
        } catch (...) {
            m_failure = std::current_exception();
            QCoreApplication::exit(EXIT_FAILURE);
            if (rethrow)
                throw;
        }
    }

    std::exception_ptr failure() const { return m_failure; }

    static StartUp *pending;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_queued && watched == InputFrm && event->type() == QEvent::Paint) {
            m_queued = true;
            // Queued, so that the painted window reaches the screen first.
            QMetaObject::invokeMethod(
                this, [this] { finishInEventLoop(false); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::unique_ptr<StandInDefaultFace> m_defaultFace;
    bool m_queued = false;
    bool m_done = false;
    bool m_raisePending = false;
    std::exception_ptr m_failure;
};

StartUp *StartUp::pending = nullptr;

} // namespace

void createForms()
{
    StartUp startUp;
    startUp.finish();
}

void destroyForms()
{
    destroyForm(HelpFrm);
    destroyForm(AboutBox);
    destroyForm(OutputFrm);
    destroyForm(InputFrm);
}

void buildHiddenForms()
{
    if (StartUp::pending)
        StartUp::pending->finishInEventLoop(true);
}

int runBrisklet(TApplication &app)
{
    // Lets a Wayland desktop match the windows to the installed menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(BRISKLET_APP_ID));
    std::exception_ptr failure;
    {
        StartUp startUp;
        startUp.deferUntilFirstPaint();
        startUp.showMainWindow();
        app.exec();
        failure = startUp.failure();
    }
    destroyForms();
    if (failure)
        std::rethrow_exception(failure);
    return 0;
}
