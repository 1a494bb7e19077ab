#pragma once

#include "shell/MenuBarContent.h"

#include <QHash>
#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// One QAction per menu command, kept for the life of the application, so a shortcut works from
// every window the actions are added to. `apply` brings titles, shortcuts, checks and enabled
// states up to date, and the menu bars follow the content in place: each keeps one menu per
// section for its life and only reorders rows and shows or hides whole menus. Screen readers
// need that: the toolkit keeps one accessible row per action, bound to the first menu that
// showed it, so a row moved into a new menu could no longer be reached.
class MenuCommandActions : public QObject
{
    Q_OBJECT

public:
    explicit MenuCommandActions(QObject *parent = nullptr);

    void apply(const QList<MenuSection> &content);
    // A menu bar that follows every later `apply`.
    QMenuBar *makeMenuBar(QWidget *parent);
    // Makes the shortcuts work while `window` is the active one.
    void addShortcutsTo(QWidget *window);
    QAction *action(MenuCommand command) const { return m_actions.value(command); }

signals:
    void triggered(MenuCommand command);

private:
    QAction *actionFor(MenuCommand command);
    void arrange(QMenuBar *bar) const;
    QMenu *menuFor(QMenuBar *bar, const MenuSection &section) const;
    void arrangeRows(QMenu *menu, const QList<MenuRow> &rows) const;
    void forgetAccessibleRows() const;

    QHash<MenuCommand, QAction *> m_actions;
    QList<MenuSection> m_content;
    QList<QMenuBar *> m_bars;
};
