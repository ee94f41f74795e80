#include "input_frm.h"

#include "about_box.h"
#include "core/tag_composer.h"
#include "help_frm.h"
#include "output_frm.h"
#include "startup.h"
#include "toolkit/characters.h"

TInputFrm *InputFrm = nullptr;

namespace {
constexpr TColor LightGreen = 0x0080FF80;
constexpr TColor Rose = 0x008000FF;
constexpr TColor LightYellow = 0x0080FFFF;
constexpr TColor LightBlue = 0x00FF8080;

// A field as the composer takes it: the edit's text, at most 255 characters, in UTF-8.
std::string fieldText(const TEdit *edit)
{
    return leftCharacters(edit->text(), 255).toStdString();
}
} // namespace

TInputFrm::TInputFrm(QWidget *parent) : TForm(parent)
{
    setupUi(this);
    finishLoading();
    // Screen readers hear each edit by the prompt above it; "(Optional)" stands in the title's row.
    Label1->setPromptFor(TitleEdit);
    Label6->setPromptFor(TitleEdit, TCustomLabel::DescribesControl);
    Label2->setPromptFor(ContEdit);
    Label3->setPromptFor(KeyEdit);
    Label4->setPromptFor(Revisit);
    Label5->setPromptFor(Copy);
}

void TInputFrm::CreateClick()
{
    const brisklet::TagFields fields{fieldText(TitleEdit), fieldText(ContEdit), fieldText(KeyEdit),
                                     fieldText(Revisit), fieldText(Copy)};
    QStringList lines;
    for (const std::string &line : brisklet::ComposeTags(fields))
        lines << QString::fromStdString(line);
    builtForm(OutputFrm)->showLines(lines);
}

void TInputFrm::QuitBtnClick()
{
    close();
}

void TInputFrm::CreateMouseDown()
{
    Create->setDogEarColor(Rose);
}

void TInputFrm::CreateMouseUp()
{
    Create->setDogEarColor(LightGreen);
}

void TInputFrm::AboutBtnClick()
{
    builtForm(AboutBox)->showWindow();
}

void TInputFrm::HelpBtnClick()
{
    builtForm(HelpFrm)->showWindow();
}

void TInputFrm::AboutBtnMouseDown()
{
    AboutBtn->setDogEarColor(LightBlue);
}

// About starts white and, from its first release on, stays light yellow.
void TInputFrm::AboutBtnMouseUp()
{
    AboutBtn->setDogEarColor(LightYellow);
}

void TInputFrm::HelpBtnMouseDown()
{
    HelpBtn->setDogEarColor(clRed);
}

void TInputFrm::HelpBtnMouseUp()
{
    HelpBtn->setDogEarColor(LightYellow);
}
