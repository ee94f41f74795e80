#include "input_frm.h"

#include "core/tag_composer.h"
#include "output_frm.h"
#include "toolkit/characters.h"

TInputFrm *InputFrm = nullptr;

namespace {
constexpr TColor LightGreen = 0x0080FF80;
constexpr TColor Rose = 0x008000FF;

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
}

void TInputFrm::CreateClick()
{
    const brisklet::TagFields fields{fieldText(TitleEdit), fieldText(ContEdit), fieldText(KeyEdit),
                                     fieldText(Revisit), fieldText(Copy)};
    QStringList lines;
    for (const std::string &line : brisklet::ComposeTags(fields))
        lines << QString::fromStdString(line);
    OutputFrm->showLines(lines);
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
