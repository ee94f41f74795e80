#include "toolkit/application/application.h"

#include "toolkit/application/accessibility.h"
#include "toolkit/base/design_faces.h"
#include "toolkit/base/handler_guard.h"

#include <QMessageBox>
#include <QSessionManager>
#include <QStyle>
#include <QStyleFactory>

// The fixed colours of the windows' texts were chosen for a light face: the look's own light palette
// is set in full, every role of every group, from fixed values, so a dark desktop theme has no role left to
// fill in, and set again whenever another application palette replaces it later (TApplication::event).
class LightPalette : public QObject
{
public:
    explicit LightPalette(QApplication *app) : QObject(app), m_palette(fullPalette()) { apply(); }

    void apply()
    {
        if (m_applying)
            return;
        m_applying = true;
        if (QApplication::palette() != m_palette)
            QApplication::setPalette(m_palette);
        // Platform themes may also give classes of widgets palettes of their own at start.
        for (const char *className : {"QAbstractButton", "QLabel", "QLineEdit", "QTextEdit", "QTextControl",
                                      "QAbstractItemView", "QMessageBoxLabel", "QMenu", "QGroupBox"})
            if (QApplication::palette(className) != m_palette)
                QApplication::setPalette(m_palette, className);
        m_applying = false;
    }

private:
    // Fusion's light set, as a plain desktop shows it. Taken from the style it would follow the
    // platform theme: Qt's GTK theme under a dark GTK theme makes Fusion's standard palette dark.
    static QPalette fullPalette()
    {
        struct RoleColor
        {
            QPalette::ColorRole role;
            QRgb normal;
            QRgb disabled;
        };
        static constexpr RoleColor lightSet[] = {
            {QPalette::WindowText, 0xff000000, 0xffbebebe},
            {QPalette::Button, 0xffefefef, 0xffefefef},
            {QPalette::Light, 0xffffffff, 0xffffffff},
            {QPalette::Midlight, 0xffcacaca, 0xffcacaca},
            {QPalette::Dark, 0xff9f9f9f, 0xffbebebe},
            {QPalette::Mid, 0xffb8b8b8, 0xffb8b8b8},
            {QPalette::Text, 0xff000000, 0xffbebebe},
            {QPalette::BrightText, 0xffffffff, 0xffffffff},
            {QPalette::ButtonText, 0xff000000, 0xffbebebe},
            {QPalette::Base, 0xffffffff, 0xffefefef},
            {QPalette::Window, 0xffefefef, 0xffefefef},
            {QPalette::Shadow, 0xff767676, 0xffb1b1b1},
            {QPalette::Highlight, 0xff308cc6, 0xff919191},
            {QPalette::HighlightedText, 0xffffffff, 0xffffffff},
            {QPalette::Link, 0xff0000ff, 0xff0000ff},
            {QPalette::LinkVisited, 0xffff00ff, 0xffff00ff},
            {QPalette::AlternateBase, 0xfff7f7f7, 0xfff7f7f7},
            {QPalette::ToolTipBase, 0xffffffdc, 0xffffffdc},
            {QPalette::ToolTipText, 0xff000000, 0xff000000},
            {QPalette::PlaceholderText, 0x80000000, 0x80000000},
        };
        QPalette full;
        for (const RoleColor &entry : lightSet) {
            const QColor normal = QColor::fromRgba(entry.normal);
            full.setColor(QPalette::Active, entry.role, normal);
            full.setColor(QPalette::Inactive, entry.role, normal);
            full.setColor(QPalette::Disabled, entry.role, QColor::fromRgba(entry.disabled));
        }
        return full;
    }

    QPalette m_palette;
    bool m_applying = false;
};

namespace {

// Must run before the application object exists.
int &prepare(int &argc)
{
    // Whole device-pixel ratios keep the screen's real resolution visible to the scaling rule and
    // keep the controls' own painting on whole pixels.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    return argc;
}
} // namespace

TApplication::TApplication(int &argc, char **argv) : TApplicationBase(prepare(argc), argv)
{
    FontDatabaseLoader::applicationReady();
    m_sessionBus.start();
    toolkit::setErrorReporter([this](const QString &message) { reportError(message); });
    toolkit::installFontSubstitutes();
    toolkit::installAccessibleInterfaces();
    // One look on every desktop, so that the pixel rules of the controls hold everywhere.
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    m_lightPalette = new LightPalette(this);
    // Only the main window's close ends the program; other windows close to hidden.
    setQuitOnLastWindowClosed(false);
#ifndef QT_NO_SESSIONMANAGER
    // Nothing is ever unsaved, so the program agrees to end with the desktop session without asking.
    connect(this, &QGuiApplication::commitDataRequest, this, [](QSessionManager &) {});
#endif
}

TApplication::~TApplication()
{
    toolkit::setErrorReporter({});
    finishStartUpThreads();
}

void TApplication::finishStartUpThreads()
{
    FontDatabaseLoader::finish();
    m_sessionBus.finish();
}

TApplication *TApplication::instance()
{
    return qobject_cast<TApplication *>(QCoreApplication::instance());
}

QString TApplication::title() const
{
    return applicationName();
}

void TApplication::reportError(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, title(), message, QMessageBox::Ok);
    box.exec();
}

bool TApplication::event(QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange && m_lightPalette)
        m_lightPalette->apply();
    return TApplicationBase::event(event);
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    // The last resort: handlers catch their own errors (handler_guard.h), but code of ours that Qt
    // calls outside them, an event override say, may still let one escape.
    bool handled = false;
    toolkit::runHandler([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
