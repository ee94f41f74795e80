#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

/// The title and text of the message box that `open` shows, read as it opens; the box is then closed
/// with OK. Both are empty when no box opened.
struct ShownMessage
{
    QString title;
    QString text;
};

template <typename Open> ShownMessage messageShownBy(Open open)
{
    ShownMessage shown;
    // A timer of this scope: should no box open, it goes with the scope instead of firing later.
    QTimer watch;
    watch.setSingleShot(true);
    QObject::connect(&watch, &QTimer::timeout, [&shown] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = {box->windowTitle(), box->text()};
            box->accept();
        }
    });
    watch.start(0);
    open();
    return shown;
}
