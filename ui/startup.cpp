#include "startup.h"

#include "about_box.h"
#include "help_frm.h"
#include "input_frm.h"
#include "output_frm.h"
#include "toolkit/application.h"
#include "toolkit/fonts.h"

#include <QEvent>
#include <QIcon>
#include <exception>
#include <memory>
#include <utility>

namespace {
using namespace Qt::StringLiterals;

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

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::InputMethod:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// The rest of start-up, which the first sight of the main window does not need: it runs right after
// the main window's first paint, or before any input the user gives sooner, so no handler ever
// finds a window missing.
class RestOfStartUp : public QObject
{
public:
    explicit RestOfStartUp(std::unique_ptr<StandInDefaultFace> defaultFace, QWidget *mainWindow)
        : QObject(mainWindow), m_defaultFace(std::move(defaultFace)), m_mainWindow(mainWindow)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    std::exception_ptr failure() const { return m_failure; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_done && isUserInput(event->type()))
            run();
        else if (!m_queued && watched == m_mainWindow && event->type() == QEvent::Paint) {
            m_queued = true;
            // Queued, so that the painted window reaches the screen first.
            QMetaObject::invokeMethod(this, &RestOfStartUp::run, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void run()
    {
        if (m_done)
            return;
        m_done = true;
        QCoreApplication::instance()->removeEventFilter(this);
        try {
            QApplication::setWindowIcon(QIcon(u":/main_icon.xpm"_s));
            createHiddenForms();
            m_defaultFace.reset();
        } catch (...) {
            m_failure = std::current_exception();
            QCoreApplication::exit(EXIT_FAILURE);
        }
    }

    std::unique_ptr<StandInDefaultFace> m_defaultFace;
    QWidget *m_mainWindow;
    bool m_queued = false;
    bool m_done = false;
    std::exception_ptr m_failure;
};

} // namespace

void createForms()
{
    createForm(InputFrm);
    createHiddenForms();
}

void destroyForms()
{
    destroyForm(HelpFrm);
    destroyForm(AboutBox);
    destroyForm(OutputFrm);
    destroyForm(InputFrm);
}

int runBrisklet(TApplication &app)
{
    // Lets a Wayland desktop match the windows to the installed menu entry.
    QGuiApplication::setDesktopFileName(u"com.example.orvanta.Brisklet"_s);
    auto defaultFace = std::make_unique<StandInDefaultFace>();
    try {
        createForm(InputFrm);
    } catch (...) {
        destroyForms();
        throw;
    }
    const auto *rest = new RestOfStartUp(std::move(defaultFace), InputFrm);
    InputFrm->showWindow();
    app.exec();
    const std::exception_ptr failure = rest->failure();
    destroyForms();
    if (failure)
        std::rethrow_exception(failure);
    return 0;
}
