#include "help_frm.h"

THelpFrm *HelpFrm = nullptr;

THelpFrm::THelpFrm(QWidget *parent) : TForm(parent)
{
    setupUi(this);
    finishLoading();
}
