#pragma once

#include "toolkit/form.h"
#include "ui_about_box.h"

/// The about box: product, version and maker.
class TAboutBox : public TForm, public Ui::TAboutBox
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *parent = nullptr);
};

extern TAboutBox *AboutBox;
