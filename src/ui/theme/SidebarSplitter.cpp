/*
 * Builds a horizontal splitter and, on the first call, hooks into Qt's accessibility so that
 * splitter handles are presented as separators.
 */
#include "SidebarSplitter.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QSplitter>

namespace {

QAccessibleInterface *splitterHandleAccessible(const QString &className, QObject *object)
{
    // The factory is asked about objects of the whole application; null leaves an object to Qt's
    // other factories.
    if (className != QLatin1String("QSplitterHandle") || !object || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Separator);
}

} // namespace

QSplitter *makeSidebarSplitter(QWidget *parent)
{
    // A function-local static runs the installation once, however many splitters are made.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(splitterHandleAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    auto *splitter = new QSplitter(Qt::Horizontal, parent);
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(1);
    return splitter;
}
