#pragma once

#include "toolkit/widgets/screen_centering.h"

#include <QDialog>

class QLabel;
class TBitBtn;

/// The information message: caption "Information", the desktop's information icon, a text and one
/// "&OK" button with the check-mark glyph that Enter, Escape or a click presses. It stands centred on
/// the screen and is modal for the whole program. Its text is bold "MS Sans Serif", 11 pixels high at
/// 96 pixels per inch and scaled to the screen's resolution. Screen readers hear an alert named
/// "Information" with the text as its description.
class TInformationBox : public QDialog
{
    Q_OBJECT

public:
    explicit TInformationBox(const QString &text, QWidget *parent = nullptr);

    QString text() const;
    TBitBtn *okButton() const { return m_okButton; }
    QLabel *iconLabel() const { return m_icon; }
    QLabel *textLabel() const { return m_text; }

    /// Shows the box, normal and active, and returns once it is closed. While it is open, a click
    /// or a key in any other window of the program brings a minimised box back.
    void run();

protected:
    /// Centred on the screen each time it is shown.
    void setVisible(bool visible) override;
    void showEvent(QShowEvent *event) override;

private:
    void bringBack();

    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    TBitBtn *m_okButton = nullptr;
    ScreenCentering m_centering{this};
};

namespace toolkit {
/// Shows the information message with `text` and returns when the user has closed it. While it is
/// open no other window of the program takes input. A test closes it from a timer: the box is
/// `QApplication::activeModalWidget()` then.
void showInformation(const QString &text);
} // namespace toolkit
