#pragma once

#include "toolkit/form.h"
#include "ui_input_frm.h"

/// The input window, the main window: the five fields that go into the tags, "Create Code" and
/// "Quit".
class TInputFrm : public TForm, public Ui::TInputFrm
{
    Q_OBJECT

public:
    explicit TInputFrm(QWidget *parent = nullptr);

public Q_SLOTS:
    /// Fills the output window with the tag lines of the five fields and brings it to the front.
    void CreateClick();
    void QuitBtnClick();
    void CreateMouseDown();
    void CreateMouseUp();
};

extern TInputFrm *InputFrm;
