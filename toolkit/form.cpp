#include "form.h"

#include "application.h"
#include "colors.h"
#include "fonts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QScreen>
#include <cstdlib>

namespace {

const char *const PixelsPerInchProperty = "PixelsPerInch";
const char *const TextHeightProperty = "TextHeight";
const char *const ScaledProperty = "Scaled";
const char *const FontHeightProperty = "FontHeight";
const char *const FontColorProperty = "FontColor";
const char *const ActiveControlProperty = "ActiveControl";

// A control whose children are controls of the description too, rather than a widget's own parts.
bool isContainer(const QWidget *w)
{
    const QMetaObject *meta = w->metaObject();
    return meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject ||
           meta == &QGroupBox::staticMetaObject || w->inherits("TPanel");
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
    if (!hasDynamicProperty(control, FontColorProperty))
        return;
    QPalette palette = control->palette();
    const QColor color = resolveColor(control->property(FontColorProperty).toInt(), palette);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, color);
    control->setPalette(palette);
}

void applyOwnFont(QWidget *control)
{
    if (!hasDynamicProperty(control, FontHeightProperty))
        return;
    QFont font = control->font();
    setFontHeight(font, control->property(FontHeightProperty).toInt());
    applyDesignFace(font);
    control->setFont(font);
}

void scaleControls(QWidget *parent, int num, int den)
{
    for (QWidget *control : controlsOf(parent)) {
        if (control->isWindow())
            continue;
        // Edges, not sizes, so that controls that touched still touch.
        const QRect g = control->geometry();
        const int left = mulDivRound(g.x(), num, den);
        const int top = mulDivRound(g.y(), num, den);
        const int right = mulDivRound(g.x() + g.width(), num, den);
        const int bottom = mulDivRound(g.y() + g.height(), num, den);
        control->setGeometry(left, top, right - left, bottom - top);

        if (control->testAttribute(Qt::WA_SetFont)) {
            QFont font = control->font();
            if (font.pixelSize() > 0) {
                setFontHeight(font, mulDivRound(fontHeight(font), num, den));
                control->setProperty(FontHeightProperty, fontHeight(font));
            } else {
                font.setPointSizeF(font.pointSizeF() * num / den);
            }
            control->setFont(font);
        }
        if (isContainer(control))
            scaleControls(control, num, den);
    }
}

} // namespace

int mulDivRound(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = std::llabs(denominator) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    const long long magnitude = (std::llabs(product) + half) / std::llabs(denominator);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

TForm::TForm(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    // Quitting is the main window's close alone, never "the last window went away".
    setAttribute(Qt::WA_QuitOnClose, false);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    if (TApplication *app = TApplication::instance())
        app->registerForm(this);
}

bool TForm::isMainForm() const
{
    const TApplication *app = TApplication::instance();
    return app && app->mainForm() == this;
}

void TForm::showWindow()
{
    // Minimised by the window manager, a window would stay on the taskbar where nobody looks.
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TForm::finishLoading()
{
    const TApplication *app = TApplication::instance();
    finishLoading(app ? app->screenMetrics() : ScreenMetrics{96, measureTextHeight});
}

void TForm::finishLoading(const ScreenMetrics &screen)
{
    applyFonts();
    if (property(ScaledProperty).toBool())
        scaleToScreen(screen);
    setFixedSize(size());

    const QString active = property(ActiveControlProperty).toString();
    if (QWidget *control = active.isEmpty() ? nullptr : findChild<QWidget *>(active))
        control->setFocus(Qt::OtherFocusReason);
}

void TForm::applyFonts()
{
    applyOwnFont(this); // the window font, which controls without a font of their own follow
    const QList<QWidget *> controls = findChildren<QWidget *>();
    for (QWidget *control : controls) {
        applyOwnFont(control);
        applyFontColor(control);
    }
}

void TForm::scaleToScreen(const ScreenMetrics &screen)
{
    const int designPpi = property(PixelsPerInchProperty).toInt();
    if (designPpi > 0 && designPpi != screen.pixelsPerInch) {
        QFont windowFont = font();
        setFontHeight(windowFont, mulDivRound(fontHeight(windowFont), screen.pixelsPerInch, designPpi));
        setFont(windowFont);
        setProperty(FontHeightProperty, fontHeight(windowFont));
        setProperty(PixelsPerInchProperty, screen.pixelsPerInch);
    }

    const int designTextHeight = property(TextHeightProperty).toInt();
    const int measured = screen.textHeight ? screen.textHeight(font()) : measureTextHeight(font());
    if (designTextHeight <= 0 || measured == designTextHeight)
        return;

    scaleControls(this, measured, designTextHeight);
    resize(mulDivRound(width(), measured, designTextHeight),
           mulDivRound(height(), measured, designTextHeight));
}

void TForm::setVisible(bool visible)
{
    if (visible && !m_shown) {
        m_shown = true;
        m_centring.centre();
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
