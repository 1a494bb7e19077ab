#pragma once

#include "ui/theme/MenuActions.h"
#include "ui/theme/ThemedMenu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

// Reaching and driving the menu that a view has just popped up, offscreen.
namespace MenuTesting {

inline QMenu *openMenu()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

inline ThemedMenu *openThemedMenu()
{
    return qobject_cast<ThemedMenu *>(QApplication::activePopupWidget());
}

// The row titled `title` among `actions` and their submenus', as the application's menus word it.
inline QAction *rowTitled(const QList<QAction *> &actions, const QString &title)
{
    for (QAction *action : actions) {
        if (action->text() == MenuActions::text(title))
            return action;
        if (action->menu())
            if (QAction *found = rowTitled(action->menu()->actions(), title))
                return found;
    }
    return nullptr;
}

// A top-level widget of the application by its object name, shown or not.
inline QWidget *topLevelNamed(const QString &objectName)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == objectName)
            return widget;
    return nullptr;
}

inline QAction *actionTitled(const QMenu &menu, const QString &title)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

// The rows drawn with the accent highlight now.
inline QStringList highlightedRows(const ThemedMenu &menu)
{
    QStringList rows;
    for (QAction *action : menu.actions()) {
        if (menu.rowLook(action).background == ThemedMenuRowLook::Background::accent)
            rows.append(action->text());
    }
    return rows;
}

// A pointer move over the menu, as the window system delivers it.
inline void movePointer(QMenu &menu, const QPoint &position)
{
    QMouseEvent move(QEvent::MouseMove, position, menu.mapToGlobal(position), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&menu, &move);
}

// A right click on the middle of the widget, as the window system delivers it.
inline void contextClick(QWidget &widget)
{
    const QPoint position = widget.rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, widget.mapToGlobal(position));
    QApplication::sendEvent(&widget, &event);
}

inline void closeOpenMenus()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

} // namespace MenuTesting
