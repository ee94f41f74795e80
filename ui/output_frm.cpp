#include "output_frm.h"

TOutputFrm *OutputFrm = nullptr;

TOutputFrm::TOutputFrm(QWidget *parent) : TForm(parent)
{
    setupUi(this);
    finishLoading();
}
