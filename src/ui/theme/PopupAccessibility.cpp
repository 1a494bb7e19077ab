#include "PopupAccessibility.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <typeinfo>

namespace {

const char *const isAttachedPopup = "accessibleAttachedPopup";
// On a popup: the widget it is listed under. On that widget: the role its own interface had.
const char *const popupHost = "accessiblePopupHost";
const char *const hostRole = "accessiblePopupHostRole";

QWidget *hostOf(const QWidget *popup)
{
    return qobject_cast<QWidget *>(popup->property(popupHost).value<QObject *>());
}

QList<QWidget *> shownPopups(const QWidget *host)
{
    QList<QWidget *> popups;
    for (QWidget *popup : host->findChildren<QWidget *>()) {
        if (popup->property(isAttachedPopup).toBool() && popup->isVisible() && hostOf(popup) == host)
            popups.append(popup);
    }
    return popups;
}

// A container as the toolkit makes it (a widget of no kind of its own, such as a window or a
// group of controls), which also lists the popups its controls opened: each right after the child
// that holds the control.
class HostAccessible : public QAccessibleWidget
{
public:
    HostAccessible(QWidget *host, QAccessible::Role role) : QAccessibleWidget(host, role) {}

    int childCount() const override { return int(children().size()); }
    QAccessibleInterface *child(int index) const override { return children().value(index); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return int(children().indexOf(const_cast<QAccessibleInterface *>(child)));
    }

private:
    QList<QAccessibleInterface *> children() const
    {
        QList<QWidget *> popups = shownPopups(widget());
        QList<QAccessibleInterface *> children;
        const int own = QAccessibleWidget::childCount();
        for (int i = 0; i < own; ++i) {
            QAccessibleInterface *child = QAccessibleWidget::child(i);
            children << child;
            auto *holder = child ? qobject_cast<QWidget *>(child->object()) : nullptr;
            for (auto popup = popups.begin(); holder && popup != popups.end();) {
                QWidget *opener = (*popup)->parentWidget();
                if (opener == holder || holder->isAncestorOf(opener)) {
                    children << QAccessible::queryAccessibleInterface(*popup);
                    popup = popups.erase(popup);
                } else {
                    ++popup;
                }
            }
        }
        for (QWidget *popup : std::as_const(popups))
            children << QAccessible::queryAccessibleInterface(popup);
        return children;
    }
};

class PopupAccessible : public QAccessibleWidget
{
public:
    explicit PopupAccessible(QWidget *popup) : QAccessibleWidget(popup, QAccessible::Dialog) {}

    QAccessibleInterface *parent() const override
    {
        QWidget *host = hostOf(widget());
        return host ? QAccessible::queryAccessibleInterface(host) : QAccessibleWidget::parent();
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
    if (const QVariant role = widget->property(hostRole); role.isValid())
        return new HostAccessible(widget, QAccessible::Role(role.toInt()));
    return nullptr;
}

// A widget whose interface is the plain one of its role, which a host's loses nothing of.
bool isPlain(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face && (typeid(*face) == typeid(QAccessibleWidget) || dynamic_cast<HostAccessible *>(face));
}

// The popup's opener when it is a container, else its nearest ancestor that is one; a control
// keeps its role and actions.
QWidget *hostFor(QWidget *opener)
{
    for (QWidget *widget = opener; widget; widget = widget->parentWidget()) {
        if (isPlain(widget) || widget->isWindow())
            return widget;
    }
    return opener;
}

// An interface made before the widget was marked is not this one: it goes, and the next reader
// gets a new one.
void forgetOlderInterface(QWidget *widget)
{
    QAccessibleInterface *existing = QAccessible::queryAccessibleInterface(widget);
    if (existing && !dynamic_cast<HostAccessible *>(existing) && !dynamic_cast<PopupAccessible *>(existing))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
}

} // namespace

void PopupAccessibility::attach(QWidget *popup)
{
    // Asked first, also before a factory of the host's own class installed after this one.
    QAccessible::removeFactory(popupInterface);
    QAccessible::installFactory(popupInterface);
    QWidget *opener = popup->parentWidget();
    if (!opener)
        return;
    QWidget *host = hostFor(opener);
    if (!host->property(hostRole).isValid()) {
        const QAccessibleInterface *face = QAccessible::queryAccessibleInterface(host);
        host->setProperty(hostRole, int(face ? face->role() : QAccessible::Client));
        forgetOlderInterface(host);
    }
    popup->setProperty(isAttachedPopup, true);
    popup->setProperty(popupHost, QVariant::fromValue<QObject *>(host));
    forgetOlderInterface(popup);
}
