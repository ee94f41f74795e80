#pragma once

#include "toolkit/form.h"
#include "ui_output_frm.h"

/// The output window: the tag lines, ready to copy to the clipboard.
class TOutputFrm : public TForm, public Ui::TOutputFrm
{
    Q_OBJECT

public:
    explicit TOutputFrm(QWidget *parent = nullptr);
};

extern TOutputFrm *OutputFrm;
