#include "input_frm.h"

TInputFrm *InputFrm = nullptr;

TInputFrm::TInputFrm(QWidget *parent) : TForm(parent)
{
    setupUi(this);
    finishLoading();
}
