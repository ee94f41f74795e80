/*
 * Describes labels, images, forms and information boxes to Qt's accessibility layer. Once
 * installed, the factory is handed a class name and an object, and answers with a new interface
 * when it knows the name. A label gets an interface class of its own, which takes its name from
 * the caption and points to the control it names; the other three are plain widgets with a fixed
 * role.
 */
#include "accessibility.h"

#include "form.h"
#include "image.h"
#include "label.h"
#include "message_box.h"

#include <QAccessibleWidget>

namespace {

class AccessibleLabel : public QAccessibleWidget
{
public:
    explicit AccessibleLabel(TCustomLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        // A name set on the widget itself wins over the caption.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return label()->shownCaption();
        return QAccessibleWidget::text(t);
    }

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override
    {
        QList<QPair<QAccessibleInterface *, QAccessible::Relation>> found =
            QAccessibleWidget::relations(match);
        QWidget *control = label()->promptFor();
        // The link is reported when the caller's mask asks for it and the label's use is to name
        // the control.
        if ((match & QAccessible::Labelled) && control &&
            label()->promptUse() == TCustomLabel::NamesControl) {
            if (QAccessibleInterface *labelled = QAccessible::queryAccessibleInterface(control))
                found.append({labelled, QAccessible::Labelled});
        }
        return found;
    }

private:
    TCustomLabel *label() const { return static_cast<TCustomLabel *>(widget()); }
};

bool isClass(const QString &className, const QMetaObject &meta)
{
    return className == QLatin1StringView(meta.className());
}

// Asked once for each class from the object's own up to QObject, so a subclass of one of these
// gets the description of the nearest.
QAccessibleInterface *accessibleInterface(const QString &className, QObject *object)
{
    // The casts here are unchecked: a matching name means the object is of that class or derives
    // from it.
    if (isClass(className, TCustomLabel::staticMetaObject))
        return new AccessibleLabel(static_cast<TCustomLabel *>(object));
    if (isClass(className, TImage::staticMetaObject))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    if (isClass(className, TForm::staticMetaObject))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    if (isClass(className, TInformationBox::staticMetaObject))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::AlertMessage);
    return nullptr;
}

} // namespace

void installAccessibleInterfaces()
{
    QAccessible::installFactory(accessibleInterface);
}
