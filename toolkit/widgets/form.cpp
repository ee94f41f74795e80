#include "toolkit/widgets/form.h"

#include "toolkit/base/colors.h"
#include "toolkit/base/design_faces.h"
#include "toolkit/base/design_properties.h"
#include "toolkit/widgets/panel.h"

#include <QChildEvent>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDynamicPropertyChangeEvent>
#include <QFrame>
#include <QGroupBox>
#include <QPointer>
#include <QSet>
#include <utility>

namespace {

// A control whose children are controls of the .ui file too, rather than a widget's own parts.
bool isContainer(const QWidget *w)
{
    const QMetaObject *meta = w->metaObject();
    return meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject ||
           meta == &QGroupBox::staticMetaObject || qobject_cast<const TPanel *>(w);
}

QList<QWidget *> controlsOf(QWidget *parent)
{
    return parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
}

// Only a property the class does not declare itself; a declared one was already set by setupUi.
bool hasDynamicProperty(const QObject *object, const char *name)
{
    return object->metaObject()->indexOfProperty(name) < 0 && object->property(name).isValid();
}

void applyFontColor(QWidget *control)
{
    if (!hasDynamicProperty(control, DesignProperty::FontColor))
        return;
    QPalette palette = control->palette();
    const QColor color = toolkit::resolveColor(control->property(DesignProperty::FontColor).toInt(), palette);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, color);
    control->setPalette(palette);
}

// Sets a control's font as its .ui file gives it: the design face's stand-in, and the character
// height once it is known. Returns the design face named, if any, and whether the font changed.
std::pair<QString, bool> applyOwnFont(QWidget *control)
{
    QFont font = control->font();
    const QString face = toolkit::applyDesignFace(font);
    if (hasDynamicProperty(control, DesignProperty::FontHeight))
        toolkit::setFontHeight(font, control->property(DesignProperty::FontHeight).toInt());
    else if (face.isEmpty())
        return {};
    if (font == control->font() && font.resolveMask() == control->font().resolveMask())
        return {face, false};
    control->setFont(font);
    return {face, true};
}

void scaleControls(QWidget *parent, int num, int den)
{
    for (QWidget *control : controlsOf(parent)) {
        if (control->isWindow())
            continue;
        // Edges, not sizes, so that controls that touched still touch.
        const QRect g = control->geometry();
        const int left = toolkit::mulDivRound(g.x(), num, den);
        const int top = toolkit::mulDivRound(g.y(), num, den);
        const int right = toolkit::mulDivRound(g.x() + g.width(), num, den);
        const int bottom = toolkit::mulDivRound(g.y() + g.height(), num, den);
        control->setGeometry(left, top, right - left, bottom - top);

        if (control->testAttribute(Qt::WA_SetFont)) {
            QFont font = control->font();
            if (font.pixelSize() > 0) {
                toolkit::setFontHeight(font, toolkit::mulDivRound(toolkit::fontHeight(font), num, den));
                control->setProperty(DesignProperty::FontHeight, toolkit::fontHeight(font));
            } else {
                font.setPointSizeF(font.pointSizeF() * num / den);
            }
            control->setFont(font);
        }
        if (isContainer(control))
            scaleControls(control, num, den);
    }
}

// The main window, as Qt's windows carry their own quit rule: the first one created. Once it is
// destroyed, the next window created takes its place.
QPointer<TForm> &mainWindow()
{
    static QPointer<TForm> form;
    return form;
}

// A window's .ui file is applied each time the window is built: one report of a slip in it is enough.
void reportMissingActiveControl(const QString &window, const QString &name)
{
    static QSet<QString> reported;
    const QString key = window + u'/' + name;
    if (reported.contains(key))
        return;
    reported.insert(key);
    qWarning("Window %s: ActiveControl \"%s\" names no control of the window", qPrintable(window),
             qPrintable(name));
}

} // namespace

TForm::TForm(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    // Quitting is the main window's close alone, never "the last window went away".
    setAttribute(Qt::WA_QuitOnClose, false);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    if (!mainWindow())
        mainWindow() = this;
}

bool TForm::isMainForm() const
{
    return mainForm() == this;
}

TForm *TForm::mainForm()
{
    return mainWindow();
}

void TForm::showWindow()
{
    showUnraised();
    raiseAndActivate();
}

void TForm::showUnraised()
{
    // Minimised by the window manager, a window would stay on the taskbar where nobody looks.
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
}

void TForm::raiseAndActivate()
{
    raise();
    activateWindow();
}

void TForm::finishLoading()
{
    finishLoading(toolkit::screenMetrics());
}

void TForm::finishLoading(const ScreenMetrics &screen)
{
    if (m_loading) {
        m_loading = false;
        const QList<QObject *> watched = findChildren<QObject *>();
        for (QObject *object : watched)
            object->removeEventFilter(this);
    }
    applyFonts();
    if (property(DesignProperty::Scaled).toBool())
        scaleToScreen(screen);
    setFixedSize(size());

    const QString active = property(DesignProperty::ActiveControl).toString();
    if (active.isEmpty())
        return;
    if (QWidget *control = findChild<QWidget *>(active))
        control->setFocus(Qt::OtherFocusReason);
    else // a slip in the .ui file; the focus goes to the first tab stop instead
        reportMissingActiveControl(
            objectName().isEmpty() ? QString::fromLatin1(metaObject()->className()) : objectName(), active);
}

// While the .ui file's settings are applied, each font is set the moment a part of it arrives. Set
// afterwards, every text would be laid out in the face and size the .ui file goes on to replace, and each
// face and size costs Qt a font lookup of its own.
bool TForm::event(QEvent *event)
{
    if (m_loading) {
        if (event->type() == QEvent::ChildAdded)
            watchWhileLoading(static_cast<QChildEvent *>(event)->child());
        else if (event->type() == QEvent::DynamicPropertyChange || event->type() == QEvent::FontChange)
            settleFont(this);
    }
    return QWidget::event(event);
}

bool TForm::eventFilter(QObject *watched, QEvent *event)
{
    if (m_loading && watched->isWidgetType()) {
        switch (event->type()) {
        case QEvent::ChildAdded:
            watchWhileLoading(static_cast<QChildEvent *>(event)->child());
            break;
        case QEvent::DynamicPropertyChange:
            if (static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() ==
                DesignProperty::FontHeight)
                settleFont(static_cast<QWidget *>(watched));
            break;
        case QEvent::FontChange:
            // The control has already seen its settled font; this change is not what it will show.
            if (toolkit::isDesignFace(static_cast<QWidget *>(watched)->font().family()))
                return settleFont(static_cast<QWidget *>(watched));
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm::watchWhileLoading(QObject *object)
{
    if (object->isWidgetType())
        object->installEventFilter(this);
}

bool TForm::settleFont(QWidget *control)
{
    const auto [face, changed] = applyOwnFont(control);
    if (control == this && !face.isEmpty())
        m_windowFace = face;
    return changed;
}

void TForm::applyFonts()
{
    settleFont(this); // the window font, which controls without a font of their own follow
    const QList<QWidget *> controls = findChildren<QWidget *>();
    for (QWidget *control : controls) {
        applyOwnFont(control);
        applyFontColor(control);
    }
}

void TForm::scaleToScreen(const ScreenMetrics &screen)
{
    const int designPpi = property(DesignProperty::PixelsPerInch).toInt();
    if (designPpi > 0 && designPpi != screen.pixelsPerInch) {
        QFont windowFont = font();
        toolkit::setFontHeight(windowFont, toolkit::mulDivRound(toolkit::fontHeight(windowFont),
                                                                screen.pixelsPerInch, designPpi));
        setFont(windowFont);
        setProperty(DesignProperty::FontHeight, toolkit::fontHeight(windowFont));
        setProperty(DesignProperty::PixelsPerInch, screen.pixelsPerInch);
    }

    const int designTextHeight = property(DesignProperty::TextHeight).toInt();
    // Measured as the .ui file names the font, since the rule knows the design faces.
    QFont designFont = font();
    if (!m_windowFace.isEmpty())
        designFont.setFamily(m_windowFace);
    const int measured =
        screen.textHeight ? screen.textHeight(designFont) : toolkit::measureTextHeight(designFont);
    if (designTextHeight <= 0 || measured == designTextHeight)
        return;

    scaleControls(this, measured, designTextHeight);
    resize(toolkit::mulDivRound(width(), measured, designTextHeight),
           toolkit::mulDivRound(height(), measured, designTextHeight));
}

void TForm::setVisible(bool visible)
{
    if (visible && !m_shown) {
        m_shown = true;
        m_centering.center();
    }
    QWidget::setVisible(visible);
}

void TForm::closeEvent(QCloseEvent *event)
{
    // Nothing may refuse a close.
    event->accept();
    if (isMainForm())
        QCoreApplication::exit(0);
}
