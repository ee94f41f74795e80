#pragma once

#include "toolkit/form.h"
#include "ui_output_frm.h"

/// The output window: the tag lines in an editable text area, "Copy To Clipboard", "Clear" and
/// "Close". "Create Code" in the input window fills and shows it.
class TOutputFrm : public TForm, public Ui::TOutputFrm
{
    Q_OBJECT

public:
    explicit TOutputFrm(QWidget *parent = nullptr);

public Q_SLOTS:
    void ClearClick();
    void QuitClick();
    void ClipClick();
    void ClearMouseDown();
    void ClearMouseUp();
    void QuitMouseUp();
};

extern TOutputFrm *OutputFrm;
