/*
 * Builds menu rows as values and queues their handlers. The setters work on a temporary and move
 * it on, so a chain hands one row along without copying it, and a named row needs std::move to use
 * them.
 */
#include "ThemedMenuItem.h"

#include <QCoreApplication>
#include <QMetaObject>

ThemedMenuItem ThemedMenuItem::action(const QString &title, std::function<void()> handler)
{
    ThemedMenuItem item;
    item.title = title;
    item.handler = std::move(handler);
    return item;
}

ThemedMenuItem ThemedMenuItem::sectionHeader(const QString &title)
{
    ThemedMenuItem item;
    item.kind = Kind::sectionHeader;
    item.title = title;
    // Any code that checks isEnabled thus passes over headers without testing the kind.
    item.isEnabled = false;
    return item;
}

ThemedMenuItem ThemedMenuItem::separator()
{
    ThemedMenuItem item;
    item.kind = Kind::separator;
    return item;
}

ThemedMenuItem ThemedMenuItem::submenu(const QString &title, QList<ThemedMenuItem> children)
{
    ThemedMenuItem item;
    item.kind = Kind::submenu;
    item.title = title;
    item.children = std::move(children);
    return item;
}

ThemedMenuItem ThemedMenuItem::withImage(const QString &symbol) &&
{
    systemImage = symbol;
    return std::move(*this);
}

ThemedMenuItem ThemedMenuItem::withProjectColor(const QColor &color) &&
{
    projectColor = color;
    return std::move(*this);
}

ThemedMenuItem ThemedMenuItem::destructive(bool on) &&
{
    isDestructive = on;
    return std::move(*this);
}

ThemedMenuItem ThemedMenuItem::enabled(bool on) &&
{
    isEnabled = on;
    return std::move(*this);
}

ThemedMenuItem ThemedMenuItem::checked(bool on) &&
{
    isChecked = on;
    return std::move(*this);
}

void ThemedMenuItem::scheduleHandler() const
{
    if (kind != Kind::action || !isEnabled || !handler)
        return;
    // The queued call holds its own copy of the handler and is tied to the application object, so
    // the row and its menu may be gone when it runs. Whatever the handler captured must still be
    // alive then.
    QMetaObject::invokeMethod(QCoreApplication::instance(), handler, Qt::QueuedConnection);
}
