/*
 * Shows the tag lines handed to `showLines` and lets the user copy or clear them; the slots wrap
 * their work in `runHandler`, while `showLines` runs inside its caller's.
 */
#include "output_frm.h"

#include "toolkit/base/handler_guard.h"
#include "toolkit/widgets/information_box.h"

TOutputFrm *OutputFrm = nullptr;

namespace {
constexpr TColor LightGreen = 0x0080FF80;
// The low byte is red: 0x0080FFFF is red 255, green 255, blue 128.
constexpr TColor LightYellow = 0x0080FFFF;
} // namespace

TOutputFrm::TOutputFrm(QWidget *parent) : TForm(parent)
{
    setupUi(this);
    finishLoading();
    // The window's close from the keyboard, announced with the button that does the same.
    Quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
}

void TOutputFrm::showLines(const QStringList &lines)
{
    OutMemo->clearLines();
    showWindow();
    for (const QString &line : lines)
        OutMemo->appendLine(line);
}

void TOutputFrm::ClearClick()
{
    toolkit::runHandler([&] { OutMemo->clearLines(); });
}

void TOutputFrm::QuitClick()
{
    toolkit::runHandler([&] { close(); });
}

void TOutputFrm::ClipClick()
{
    toolkit::runHandler([&] {
        // `copy` takes only the selection, so selecting everything must come first.
        OutMemo->selectAllWithoutScrolling();
        OutMemo->copy();
        toolkit::showInformation(tr("Paste the code into your HTML document."));
    });
}

void TOutputFrm::ClearMouseDown()
{
    toolkit::runHandler([&] { Clear->setDogEarColor(LightGreen); });
}

// A left release fires this even off the button, so an abandoned click does not leave the green
// behind.
void TOutputFrm::ClearMouseUp()
{
    toolkit::runHandler([&] { Clear->setDogEarColor(LightYellow); });
}

void TOutputFrm::QuitMouseUp()
{
    toolkit::runHandler([&] { Quit->setDogEarColor(LightYellow); });
}
