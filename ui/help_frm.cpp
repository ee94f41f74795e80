#include "help_frm.h"
#include "toolkit/base/handler_guard.h"

#include "toolkit/application/accessibility.h"

#include <QFile>

using namespace Qt::StringLiterals;

THelpFrm *HelpFrm = nullptr;

namespace {
// Kept as a plain file beside the pictures, so the text can be read and edited as it is shown.
constexpr QStringView HelpTextFile = u":/help.txt";

// The file's lines, each ended by a line break; the last one's break ends the file, not a line.
QString helpText()
{
    QFile file(HelpTextFile.toString());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(u'\n'))
        text.chop(text.endsWith(u"\r\n"_s) ? 2 : 1);
    return text;
}
} // namespace

THelpFrm::THelpFrm(QWidget *parent) : TForm(parent)
{
    setupUi(this);
    Memo1->setText(helpText());
    finishLoading();
    // The window's close from the keyboard, announced with the button that does the same.
    Button1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    toolkit::setAccessibleDialog(this);
}

void THelpFrm::Button1Click()
{
    toolkit::runHandler([&] { close(); });
}

// The style draws the focus only after a key has moved it, and Qt forgets that at each show; the
// window opens with the focus on "Close", which Space and Enter press, so it shows at once.
void THelpFrm::showEvent(QShowEvent *event)
{
    TForm::showEvent(event);
    setAttribute(Qt::WA_KeyboardFocusChange);
}
