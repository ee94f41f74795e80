#include "toolkit/widgets/information_box.h"

#include "toolkit/base/design_faces.h"
#include "toolkit/base/screen_metrics.h"
#include "toolkit/widgets/bit_btn.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QShowEvent>
#include <QStyle>
#include <functional>
#include <optional>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <xcb/xinput.h>

namespace {
// The input extension by its protocol name, as libxcb-xinput names it: only its event layouts are
// used here, so the program need not load that library at start for the one key it exports.
xcb_extension_t inputExtension{"XInputExtension", 0};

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
    toolkit::setFontHeight(
        boxFont,
        toolkit::mulDivRound(DesignFontHeight, toolkit::screenMetrics().pixelsPerInch, DesignPixelsPerInch));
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
    m_text->setTextFormat(Qt::PlainText);
    m_text->setText(text);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A screen reader reads an alert by its caption and its label, as a plain QMessageBox: no
    // description, which would say the message a second time.

    m_okButton = new TBitBtn(this);
    m_okButton->setObjectName(QStringLiteral("OKButton"));
    m_okButton->setKind(TBitBtn::bkOK);
    m_okButton->setCaption(QStringLiteral("&OK"));
    m_okButton->setCancel(true);
    connect(m_okButton, &TBitBtn::OnClick, this, &QDialog::accept);

    auto *layout = new QGridLayout(this);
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

namespace {
// While the box is open every other window of the program is blocked, and Qt drops their input
// before any event handler sees it. Qt hands their activation on to the box, which does nothing while
// the box is minimised: the program would sit blocked with no message in sight. A click or a key
// in any of them brings the box back instead; on X11 only the raw events tell of it.
class BlockedInputWatcher : public QAbstractNativeEventFilter
{
public:
    BlockedInputWatcher(xcb_connection_t *connection, std::function<void()> onInput)
        : m_onInput(std::move(onInput))
    {
        // One round trip the first time: the connection keeps the answer under this key afterwards.
        const xcb_query_extension_reply_t *input = xcb_get_extension_data(connection, &inputExtension);
        if (input && input->present)
            m_inputOpcode = input->major_opcode;
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~BlockedInputWatcher() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    BlockedInputWatcher(const BlockedInputWatcher &) = delete;
    BlockedInputWatcher &operator=(const BlockedInputWatcher &) = delete;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType == "xcb_generic_event_t" && isPress(static_cast<const xcb_generic_event_t *>(message)))
            m_onInput();
        return false;
    }

private:
    // Core key and button presses, and the input extension's presses and touches, which Qt uses for
    // the mouse where the server has it.
    bool isPress(const xcb_generic_event_t *event) const
    {
        // The top bit only tells that another client sent the event.
        switch (event->response_type & 0x7f) {
        case XCB_KEY_PRESS:
        case XCB_BUTTON_PRESS:
            return true;
        case XCB_GE_GENERIC: {
            const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
            return generic->extension == m_inputOpcode && (generic->event_type == XCB_INPUT_BUTTON_PRESS ||
                                                           generic->event_type == XCB_INPUT_TOUCH_BEGIN);
        }
        default:
            return false;
        }
    }

    std::function<void()> m_onInput;
    int m_inputOpcode = -1; // none: no extension event matches
};
} // namespace

void TInformationBox::run()
{
    std::optional<BlockedInputWatcher> watcher;
    // Other platforms hand no xcb events to the filter.
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() == u"xcb" && x11)
        watcher.emplace(x11->connection(), [this] {
            if (isMinimized())
                QMetaObject::invokeMethod(this, &TInformationBox::bringBack, Qt::QueuedConnection);
        });
    exec();
}

void TInformationBox::bringBack()
{
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void TInformationBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    bringBack();
}

void TInformationBox::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        adjustSize();
        m_centering.center();
    }
    QDialog::setVisible(visible);
}

namespace toolkit {
void showInformation(const QString &text)
{
    // Owned by the active window only so the window manager keeps it above the program's windows.
    TInformationBox box(text, QApplication::activeWindow());
    box.run();
}
} // namespace toolkit
