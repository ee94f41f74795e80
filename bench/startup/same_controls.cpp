// What Qt alone costs for the program's controls: plain Qt widgets of the same kinds and numbers as
// the four windows have (labels, line edits, push buttons, frames; two plain text edits, one holding
// the help text), built before the first paint, with none of the program's own code. Measured by the
// start-up row in the program's place, it shows how much of the program's start-up and peak memory
// above the floor is Qt's code and data for those controls.
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
void addButtons(QWidget *window, int count)
{
    for (int i = 0; i < count; ++i)
        (new QPushButton(QStringLiteral("Create Code"), window))->setGeometry(8 + i * 95, 320, 90, 27);
}

void addLabels(QWidget *window, int count)
{
    for (int i = 0; i < count; ++i)
        (new QLabel(QStringLiteral("Enter Here The TITLE of your Homepage"), window))
            ->setGeometry(8, 8 + i * 38, 300, 16);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Titled as the program's input window, so that the start-up row measures it in its place.
    QWidget input;
    input.setWindowTitle(QStringLiteral("Brisklet - Input"));
    input.setFixedSize(393, 356);
    addLabels(&input, 9); // six labels, the engraved heading's two, the picture
    for (int i = 0; i < 5; ++i)
        (new QLineEdit(&input))->setGeometry(8, 26 + i * 56, 377, 21);
    for (int i = 0; i < 2; ++i) {
        auto *bevel = new QFrame(&input);
        bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
        bevel->setGeometry(8, 4 + i * 244, 377, 50);
    }
    addButtons(&input, 4);

    QWidget output;
    output.setFixedSize(369, 320);
    (new QPlainTextEdit(&output))->setGeometry(5, 10, 360, 231);
    addButtons(&output, 3);

    QWidget help;
    help.setFixedSize(400, 300);
    auto *text = new QPlainTextEdit(&help);
    text->setGeometry(0, 0, 400, 260);
    text->setReadOnly(true);
    QFile file(QStringLiteral(HELP_TEXT));
    if (file.open(QIODevice::ReadOnly))
        text->setPlainText(QString::fromUtf8(file.readAll()));
    addButtons(&help, 1);

    QWidget about;
    about.setFixedSize(300, 200);
    addLabels(&about, 4);
    (new QFrame(&about))->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    addButtons(&about, 1);

    input.show();
    return app.exec();
}
