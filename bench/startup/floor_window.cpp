// The toolkit's floor for start-up: the least a Qt program that shows the input window's size and a
// line of text must do. The text matters: it makes Qt load its font database, as any program that
// shows text pays for.
#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Enter Here The TITLE of your Homepage"));
    window.setWindowTitle(QStringLiteral("floor"));
    window.setFixedSize(393, 356);
    window.show();
    return app.exec();
}
