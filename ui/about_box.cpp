#include "about_box.h"
#include "toolkit/base/handler_guard.h"

#include "toolkit/application/accessibility.h"

#include <QEvent>

TAboutBox *AboutBox = nullptr;

TAboutBox::TAboutBox(QWidget *parent) : TForm(parent)
{
    setupUi(this);
    finishLoading();
    // The window's close from the keyboard, announced with the button that does the same.
    OKButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    // A screen reader reads a dialog's texts from its labels as it opens; a description would say
    // them a second time.
    toolkit::setAccessibleDialog(this);
    // An auto-sized label keeps its left edge as it grows or shrinks; these keep their centre.
    for (TCustomLabel *label : centeredLabels()) {
        centerOnPanel(label);
        label->installEventFilter(this);
    }
}

void TAboutBox::OKButtonClick()
{
    toolkit::runHandler([&] { close(); });
}

bool TAboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        centerOnPanel(static_cast<QWidget *>(watched));
    return TForm::eventFilter(watched, event);
}

QList<TCustomLabel *> TAboutBox::centeredLabels() const
{
    return {ProductName, Version, Copyright, Comments};
}

void TAboutBox::centerOnPanel(QWidget *label) const
{
    // Halves round up, as the design's own positions do.
    const int left = (Panel1->width() - label->width() + 1) / 2;
    if (left != label->x())
        label->move(left, label->y());
}
