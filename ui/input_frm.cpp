#include "input_frm.h"

#include "about_box.h"
#include "core/input_limits.h"
#include "core/tag_composer.h"
#include "help_frm.h"
#include "output_frm.h"
#include "startup.h"
#include "toolkit/base/characters.h"
#include "toolkit/base/handler_guard.h"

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
    return toolkit::leftCharacters(edit->text(), static_cast<int>(brisklet::MaxTagLineLength)).toStdString();
}
} // namespace

TInputFrm::TInputFrm(QWidget *parent) : TForm(parent)
{
    setupUi(this);
    finishLoading();
    // The limits come from the one table that brisklet-tags --input-limits reads too; the .ui file
    // holds the same numbers so that Designer shows them, and a test keeps the two in step.
    using brisklet::Field;
    TitleEdit->setMaxCharacters(static_cast<int>(brisklet::inputLimit(Field::Title)));
    ContEdit->setMaxCharacters(static_cast<int>(brisklet::inputLimit(Field::Description)));
    KeyEdit->setMaxCharacters(static_cast<int>(brisklet::inputLimit(Field::Keywords)));
    Revisit->setMaxCharacters(static_cast<int>(brisklet::inputLimit(Field::RevisitAfter)));
    Copy->setMaxCharacters(static_cast<int>(brisklet::inputLimit(Field::CopyrightText)));
    // Screen readers hear each edit by the label above it, its buddy; "(Optional)" stands in the title's row.
    Label1->setBuddy(TitleEdit);
    Label6->setBuddy(TitleEdit, TCustomLabel::DescribesControl);
    Label2->setBuddy(ContEdit);
    Label3->setBuddy(KeyEdit);
    Label4->setBuddy(Revisit);
    Label5->setBuddy(Copy);
    // Keyboard users reach the three commands from anywhere in the window. Each key belongs to its
    // button, which shows the press and tells screen readers the key; focused, a button also takes
    // Space and Return, as on every desktop.
    Create->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    auto *keypadCreate = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), this);
    connect(keypadCreate, &QShortcut::activated, Create, &QAbstractButton::animateClick);
    HelpBtn->setShortcut(QKeySequence(Qt::Key_F1));
    QuitBtn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void TInputFrm::CreateClick()
{
    toolkit::runHandler([&] {
        const brisklet::TagFields fields{fieldText(TitleEdit), fieldText(ContEdit), fieldText(KeyEdit),
                                         fieldText(Revisit), fieldText(Copy)};
        QStringList lines;
        for (const std::string &line : brisklet::ComposeTags(fields))
            lines << QString::fromStdString(line);
        builtForm(OutputFrm)->showLines(lines);
    });
}

void TInputFrm::QuitBtnClick()
{
    toolkit::runHandler([&] { close(); });
}

void TInputFrm::CreateMouseDown()
{
    toolkit::runHandler([&] { Create->setDogEarColor(Rose); });
}

void TInputFrm::CreateMouseUp()
{
    toolkit::runHandler([&] { Create->setDogEarColor(LightGreen); });
}

void TInputFrm::AboutBtnClick()
{
    toolkit::runHandler([&] { builtForm(AboutBox)->showWindow(); });
}

void TInputFrm::HelpBtnClick()
{
    toolkit::runHandler([&] { builtForm(HelpFrm)->showWindow(); });
}

void TInputFrm::AboutBtnMouseDown()
{
    toolkit::runHandler([&] { AboutBtn->setDogEarColor(LightBlue); });
}

// About starts white and, from its first release on, stays light yellow.
void TInputFrm::AboutBtnMouseUp()
{
    toolkit::runHandler([&] { AboutBtn->setDogEarColor(LightYellow); });
}

void TInputFrm::HelpBtnMouseDown()
{
    toolkit::runHandler([&] { HelpBtn->setDogEarColor(clRed); });
}

void TInputFrm::HelpBtnMouseUp()
{
    toolkit::runHandler([&] { HelpBtn->setDogEarColor(LightYellow); });
}
