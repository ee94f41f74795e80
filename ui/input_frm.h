#pragma once

#include "toolkit/widgets/form.h"
#include "ui_input_frm.h"

/// The input window, the main window: the heading with the logo, product name and version, the five
/// fields that go into the tags, "Create Code", "Quit", "About" and "Help".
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
    /// Shows the about box; a visible one is only raised and activated.
    void AboutBtnClick();
    /// Shows the help window; a visible one is only raised and activated.
    void HelpBtnClick();
    void AboutBtnMouseDown();
    void AboutBtnMouseUp();
    void HelpBtnMouseDown();
    void HelpBtnMouseUp();
};

extern TInputFrm *InputFrm;
