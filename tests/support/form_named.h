#pragma once

#include "ui/about_box.h"
#include "ui/help_frm.h"
#include "ui/input_frm.h"
#include "ui/output_frm.h"

#include <QString>
#include <QtGlobal>

/// One of the program's four windows by a short name, for data rows: "input", "output", "about" or
/// "help". Any other name is a fault of the test and ends the test program with a message saying so.
inline TForm *formNamed(const QString &name)
{
    if (name == u"input")
        return InputFrm;
    if (name == u"output")
        return OutputFrm;
    if (name == u"about")
        return AboutBox;
    if (name == u"help")
        return HelpFrm;
    qFatal("formNamed: no window is named \"%s\"", qPrintable(name));
}
