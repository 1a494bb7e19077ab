#include "PopupAccessibility.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>

namespace {

const char *const ownsPopups = "accessibleOwnsPopups";
const char *const isAttachedPopup = "accessibleAttachedPopup";

QList<QWidget *> shownPopups(const QWidget *owner)
{
    QList<QWidget *> popups;
    for (QObject *child : owner->children()) {
        auto *popup = qobject_cast<QWidget *>(child);
        if (popup && popup->property(isAttachedPopup).toBool() && popup->isVisible())
            popups.append(popup);
    }
    return popups;
}

class OwnerAccessible : public QAccessibleWidget
{
public:
    explicit OwnerAccessible(QWidget *owner) : QAccessibleWidget(owner) {}

    int childCount() const override { return QAccessibleWidget::childCount() + int(shownPopups(widget()).size()); }

    QAccessibleInterface *child(int index) const override
    {
        const int own = QAccessibleWidget::childCount();
        if (index < own)
            return QAccessibleWidget::child(index);
        const QList<QWidget *> popups = shownPopups(widget());
        return index - own < popups.size() ? QAccessible::queryAccessibleInterface(popups.at(index - own)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const int own = QAccessibleWidget::indexOfChild(child);
        if (own >= 0 || !child)
            return own;
        const qsizetype popup = shownPopups(widget()).indexOf(qobject_cast<QWidget *>(child->object()));
        return popup < 0 ? -1 : QAccessibleWidget::childCount() + int(popup);
    }
};

class PopupAccessible : public QAccessibleWidget
{
public:
    explicit PopupAccessible(QWidget *popup) : QAccessibleWidget(popup, QAccessible::Dialog) {}

    QAccessibleInterface *parent() const override
    {
        QWidget *owner = widget()->parentWidget();
        return owner ? QAccessible::queryAccessibleInterface(owner) : QAccessibleWidget::parent();
    }
};

QAccessibleInterface *popupInterface(const QString &className, QObject *object)
{
    // Only for the object's own class, before any interface of the classes it derives from.
    if (!object || !object->isWidgetType() || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (widget->property(isAttachedPopup).toBool())
        return new PopupAccessible(widget);
    if (widget->property(ownsPopups).toBool())
        return new OwnerAccessible(widget);
    return nullptr;
}

// An interface made before the widget was marked is not this one: it goes, and the next reader
// gets a new one.
void forgetOlderInterface(QWidget *widget)
{
    QAccessibleInterface *existing = QAccessible::queryAccessibleInterface(widget);
    if (existing && !dynamic_cast<OwnerAccessible *>(existing) && !dynamic_cast<PopupAccessible *>(existing))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
}

} // namespace

void PopupAccessibility::attach(QWidget *popup)
{
    static const bool installed = [] {
        QAccessible::installFactory(popupInterface);
        return true;
    }();
    Q_UNUSED(installed);
    QWidget *owner = popup->parentWidget();
    if (!owner)
        return;
    popup->setProperty(isAttachedPopup, true);
    owner->setProperty(ownsPopups, true);
    forgetOlderInterface(popup);
    forgetOlderInterface(owner);
}
