#include "input_frm.h"

#include "about_box.h"
#include "core/tag_composer.h"
#include "help_frm.h"
#include "output_frm.h"
#include "toolkit/characters.h"
#include "toolkit/handler_guard.h"

#include <QShortcut>

TInputFrm *InputFrm = nullptr;

namespace {
constexpr TColor LightGreen = 0x0080FF80;
constexpr TColor Rose = 0x008000FF;
constexpr TColor LightYellow = 0x0080FFFF;
constexpr TColor LightBlue = 0x00FF8080;

// A field as the composer takes it: the edit's text, at most 255 characters, in UTF-8.
std::string fieldText(const TEdit *edit)
{
    return toolkit::leftCharacters(edit->text(), 255).toStdString();
}
} // namespace

TInputFrm::TInputFrm(QWidget *parent) : TForm(parent)
{
    setupUi(this);
    finishLoading();
    // Screen readers hear each edit by the label above it, its buddy; "(Optional)" stands in the title's row.
    Label1->setBuddy(TitleEdit);
    Label6->setBuddy(TitleEdit, TCustomLabel::DescribesControl);
    Label2->setBuddy(ContEdit);
    Label3->setBuddy(KeyEdit);
    Label4->setBuddy(Revisit);
    Label5->setBuddy(Copy);
    // Keyboard users reach the three commands from anywhere in the window. Each key belongs to its
    // button, which shows the press and tells screen readers the key; the buttons take no other key.
    Create->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    auto *keypadCreate = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), this);
    connect(keypadCreate, &QShortcut::activated, Create, &QAbstractButton::animateClick);
    HelpBtn->setShortcut(QKeySequence(Qt::Key_F1));
    QuitBtn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void TInputFrm::CreateClick()
{
    runHandler([&] {
        const brisklet::TagFields fields{fieldText(TitleEdit), fieldText(ContEdit), fieldText(KeyEdit),
                                         fieldText(Revisit), fieldText(Copy)};
        QStringList lines;
        for (const std::string &line : brisklet::ComposeTags(fields))
            lines << QString::fromStdString(line);
        OutputFrm->showLines(lines);
    });
}

void TInputFrm::QuitBtnClick()
{
    runHandler([&] { close(); });
}

void TInputFrm::CreateMouseDown()
{
    runHandler([&] { Create->setDogEarColor(Rose); });
}

void TInputFrm::CreateMouseUp()
{
    runHandler([&] { Create->setDogEarColor(LightGreen); });
}

void TInputFrm::AboutBtnClick()
{
    runHandler([&] { AboutBox->showWindow(); });
}

void TInputFrm::HelpBtnClick()
{
    runHandler([&] { HelpFrm->showWindow(); });
}

void TInputFrm::AboutBtnMouseDown()
{
    runHandler([&] { AboutBtn->setDogEarColor(LightBlue); });
}

// About starts white and, from its first release on, stays light yellow.
void TInputFrm::AboutBtnMouseUp()
{
    runHandler([&] { AboutBtn->setDogEarColor(LightYellow); });
}

void TInputFrm::HelpBtnMouseDown()
{
    runHandler([&] { HelpBtn->setDogEarColor(clRed); });
}

void TInputFrm::HelpBtnMouseUp()
{
    runHandler([&] { HelpBtn->setDogEarColor(LightYellow); });
}
