#include "toolkit/application/application.h"

#include "toolkit/application/accessibility.h"
#include "toolkit/base/design_faces.h"
#include "toolkit/base/handler_guard.h"

#include <QMessageBox>
#include <QSessionManager>
#include <QStyle>
#include <QStyleFactory>

// The fixed colours of the windows' texts were chosen for a light face: the look's own light palette
// is set in full, every role of every group, so a dark desktop theme has no role left to fill in, and
// set again whenever another application palette replaces it later (TApplication::event).
class LightPalette : public QObject
{
public:
    explicit LightPalette(QApplication *app) : QObject(app), m_palette(fullPalette(app->style())) { apply(); }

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
    static QPalette fullPalette(const QStyle *style)
    {
        const QPalette standard = style->standardPalette();
        QPalette full;
        for (int group = 0; group < QPalette::NColorGroups; ++group)
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                const auto g = QPalette::ColorGroup(group);
                const auto r = QPalette::ColorRole(role);
                if (r != QPalette::NoRole)
                    full.setBrush(g, r, standard.brush(g, r));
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
