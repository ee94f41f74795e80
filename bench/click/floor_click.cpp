// The toolkit's floor for a click: a plain Qt button in a window the input window's size, at the
// place of "Create Code", that composes the same tags, fills a plain text edit with them and brings
// the edit's window to the front, as the program's output window is shown.
#include "core/tag_composer.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget input;
    input.setWindowTitle(QStringLiteral("floor input"));
    input.setFixedSize(393, 356);
    QPushButton create(QStringLiteral("Create Code"), &input);
    create.setGeometry(246, 320, 140, 27);

    QWidget output;
    output.setWindowTitle(QStringLiteral("floor output"));
    output.setFixedSize(369, 320);
    QPlainTextEdit edit(&output);
    edit.setGeometry(5, 10, 360, 231);

    QObject::connect(&create, &QPushButton::clicked, &output, [&] {
        // The input window's edits as they start: all empty but "Revisit After".
        const brisklet::TagFields fields{"", "", "", "30 days", ""};
        edit.clear();
        output.show();
        output.raise();
        output.activateWindow();
        for (const std::string &line : brisklet::ComposeTags(fields))
            edit.appendPlainText(QString::fromStdString(line));
    });
    const QRect screen = input.screen()->availableGeometry();
    input.move(screen.center() - input.rect().center());
    input.show();
    return app.exec();
}
