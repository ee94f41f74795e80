#pragma once

#include "toolkit/widgets/form.h"
#include "ui_output_frm.h"

/// The output window: the tag lines in an editable text area, "Copy To Clipboard", "Clear" and
/// "Close". "Create Code" in the input window fills and shows it.
class TOutputFrm : public TForm, public Ui::TOutputFrm
{
    Q_OBJECT

public:
    explicit TOutputFrm(QWidget *parent = nullptr);

    /// Replaces the whole output with `lines` and brings the window to the front: `OutMemo` is
    /// emptied, the window shown and raised, then each line appended with its line break.
    void showLines(const QStringList &lines);

public Q_SLOTS:
    void ClearClick();
    void QuitClick();
    void ClipClick();
    void ClearMouseDown();
    void ClearMouseUp();
    void QuitMouseUp();
};

extern TOutputFrm *OutputFrm;
