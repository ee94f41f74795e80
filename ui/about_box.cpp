#include "about_box.h"

TAboutBox *AboutBox = nullptr;

TAboutBox::TAboutBox(QWidget *parent) : TForm(parent)
{
    setupUi(this);
    finishLoading();
}
