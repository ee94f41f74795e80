/*
 * Shows the user a message in an application-modal dialog with an icon, the text and an OK button.
 * The constructor builds the whole window, and `showInformation` makes one on the stack and calls
 * `run`, which blocks in `exec` until the dialog closes. `exec` shows the dialog through
 * `setVisible`, where it gets its size and place.
 */
#include "message_box.h"

#include "bitmap_button.h"
#include "fonts.h"
#include "scaling.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QShowEvent>
#include <QStyle>

namespace {
// The message's font at the design resolution of 96 pixels per inch.
constexpr int DesignFontHeight = -11;
constexpr int DesignPixelsPerInch = 96;
} // namespace

TInformationBox::TInformationBox(const QString &text, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Information"));
    setWindowModality(Qt::ApplicationModal);

    QFont boxFont(QStringLiteral("MS Sans Serif"));
    // Scales the height to the screen and keeps its sign: -11 at 96 pixels per inch becomes -22 at
    // 192.
    setFontHeight(boxFont, mulDivRound(DesignFontHeight, screenMetrics().pixelsPerInch, DesignPixelsPerInch));
    boxFont.setBold(true);
    setFont(boxFont);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("InformationIcon"));
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    m_icon->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(iconSize));
    m_icon->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("InformationText"));
    // Without this, QLabel guesses the format, and a message that looks like HTML would be
    // rendered as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setText(text);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // What a screen reader reads out with the caption when the alert appears.
    setAccessibleDescription(text);

    m_okButton = new TBitBtn(this);
    m_okButton->setObjectName(QStringLiteral("OKButton"));
    m_okButton->setKind(TBitBtn::bkOK);
    m_okButton->setCaption(QStringLiteral("&OK"));
    m_okButton->setCancel(true);
    connect(m_okButton, &TBitBtn::OnClick, this, &QDialog::accept);

    auto *layout = new QGridLayout(this);
    // Holds the dialog at its layout's size hint, so it fits the message and cannot be resized by
    // the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setHorizontalSpacing(16);
    layout->setVerticalSpacing(16);
    layout->addWidget(m_icon, 0, 0);
    layout->addWidget(m_text, 0, 1);
    layout->addWidget(m_okButton, 1, 0, 1, 2, Qt::AlignHCenter);
    m_okButton->setFocus(Qt::OtherFocusReason);
}

QString TInformationBox::text() const
{
    return m_text->text();
}

void TInformationBox::run()
{
    exec();
}

void TInformationBox::setVisible(bool visible)
{
    // Only the change from hidden to visible places the dialog; showing it again while it is open
    // leaves it where it is. The size is settled first, and both steps come before the base class
    // shows the window.
    if (visible && !isVisible()) {
        adjustSize();
        m_centering.center();
    }
    QDialog::setVisible(visible);
}

void showInformation(const QString &text)
{
    // Owned by the active window only so the window manager keeps it above the program's windows.
    TInformationBox box(text, QApplication::activeWindow());
    box.run();
}
