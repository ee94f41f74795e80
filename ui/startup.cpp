#include "startup.h"

#include "about_box.h"
#include "help_frm.h"
#include "input_frm.h"
#include "output_frm.h"
#include "toolkit/application.h"

#include <QIcon>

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
} // namespace

void createForms()
{
    createForm(InputFrm);
    createForm(OutputFrm);
    createForm(AboutBox);
    createForm(HelpFrm);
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
    QGuiApplication::setDesktopFileName(QStringLiteral("com.example.orvanta.Brisklet"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/main_icon.xpm")));
    try {
        createForms();
    } catch (...) {
        destroyForms();
        throw;
    }
    InputFrm->showWindow();
    app.exec();
    destroyForms();
    return 0;
}
