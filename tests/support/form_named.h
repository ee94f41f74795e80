#pragma once

#include "ui/about_box.h"
#include "ui/help_frm.h"
#include "ui/input_frm.h"
#include "ui/output_frm.h"

#include <QString>

/// One of the program's four windows by a short name, for data rows: "input", "output", "about",
/// and the help window for any other.
inline TForm *formNamed(const QString &name)
{
    if (name == u"input")
        return InputFrm;
    if (name == u"output")
        return OutputFrm;
    if (name == u"about")
        return AboutBox;
    return HelpFrm;
}
