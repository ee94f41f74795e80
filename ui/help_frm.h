#pragma once

#include "toolkit/widgets/form.h"
#include "ui_help_frm.h"

/// The help window: why the tags matter and how to make them, in a read-only text area, and "Close".
class THelpFrm : public TForm, public Ui::THelpFrm
{
    Q_OBJECT

public:
    explicit THelpFrm(QWidget *parent = nullptr);

public Q_SLOTS:
    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;
};

extern THelpFrm *HelpFrm;
