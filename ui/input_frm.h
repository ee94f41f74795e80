#pragma once

#include "toolkit/form.h"
#include "ui_input_frm.h"

/// The input window, the main window: the five fields and "Create Code".
class TInputFrm : public TForm, public Ui::TInputFrm
{
    Q_OBJECT

public:
    explicit TInputFrm(QWidget *parent = nullptr);
};

extern TInputFrm *InputFrm;
