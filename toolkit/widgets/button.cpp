#include "toolkit/widgets/button.h"

#include <QKeyEvent>

TButton::TButton(QWidget *parent) : QPushButton(parent)
{
    // Qt makes buttons in dialogs auto-default, which would give Enter to whichever has the focus
    // last; the windows here name their default buttons themselves.
    setAutoDefault(false);
    setDefault(false);
    resize(75, 25);
    connect(this, &QAbstractButton::clicked, this, &TButton::OnClick);
}

void TButton::setCaption(const QString &caption)
{
    if (caption == text())
        return;
    setText(caption);
}

void TButton::keyPressEvent(QKeyEvent *event)
{
    // QPushButton only takes Enter when it is a default button.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}
