#include "MenuCommandActions.h"

#include "ui/theme/ThemeRoot.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// Every command, so the shortcuts exist before the first `apply` names them.
constexpr MenuCommand lastCommand = MenuCommand::eraseAll;

} // namespace

MenuCommandActions::MenuCommandActions(QObject *parent) : QObject(parent)
{
    for (int command = 0; command <= int(lastCommand); ++command)
        actionFor(MenuCommand(command));
}

QAction *MenuCommandActions::actionFor(MenuCommand command)
{
    if (QAction *existing = m_actions.value(command))
        return existing;
    auto *action = new QAction(this);
    action->setObjectName(QStringLiteral("command.%1").arg(int(command)));
    connect(action, &QAction::triggered, this, [this, command] { emit triggered(command); });
    m_actions.insert(command, action);
    return action;
}

void MenuCommandActions::apply(const QList<MenuSection> &content)
{
    for (const MenuSection &section : content) {
        for (const MenuRow &row : section.rows) {
            if (row.isSeparator())
                continue;
            QAction *action = actionFor(*row.command);
            action->setText(row.title);
            action->setShortcut(row.shortcut);
            action->setCheckable(row.checkable);
            action->setChecked(row.checked);
            action->setEnabled(row.enabled);
        }
    }
    if (content == m_content)
        return;
    m_content = content;
    m_bars.removeAll(nullptr);
    for (QMenuBar *bar : std::as_const(m_bars))
        arrange(bar);
}

QMenuBar *MenuCommandActions::makeMenuBar(QWidget *parent)
{
    auto *bar = new QMenuBar(parent);
    bar->setObjectName(QStringLiteral("menuBar"));
    m_bars << bar;
    connect(bar, &QObject::destroyed, this, [this, bar] {
        m_bars.removeAll(bar);
        forgetAccessibleRows();
    });
    arrange(bar);
    return bar;
}

void MenuCommandActions::arrange(QMenuBar *bar) const
{
    QList<QAction *> titles;
    for (const MenuSection &section : m_content) {
        QMenu *menu = menuFor(bar, section);
        menu->setTitle(section.title);
        arrangeRows(menu, section.rows);
        titles << menu->menuAction();
    }
    // A section that is gone (the debug menu) keeps its menu, out of the bar, for its return.
    if (bar->actions() == titles)
        return;
    for (QAction *title : bar->actions())
        bar->removeAction(title);
    bar->addActions(titles);
}

QMenu *MenuCommandActions::menuFor(QMenuBar *bar, const MenuSection &section) const
{
    if (auto *existing = bar->findChild<QMenu *>(section.objectName, Qt::FindDirectChildrenOnly))
        return existing;
    // Plain menus: the menu bar's menus wear the theme through the root's palette and style.
    auto *menu = new QMenu(bar);
    menu->setObjectName(section.objectName);
    // A popup is a theme root of its own: it wears the theme of the window it opens from.
    connect(menu, &QMenu::aboutToShow, menu, [menu, bar] { applyThemeRoot(menu, themeOf(bar)); });
    return menu;
}

void MenuCommandActions::arrangeRows(QMenu *menu, const QList<MenuRow> &rows) const
{
    QList<QAction *> wanted;
    for (const MenuRow &row : rows)
        wanted << (row.isSeparator() ? nullptr : m_actions.value(*row.command));
    QList<QAction *> shown;
    for (QAction *action : menu->actions())
        shown << (action->isSeparator() ? nullptr : action);
    if (shown == wanted)
        return;
    // Takes the rows out (the separators, the menu's own, go) and puts them back in order.
    menu->clear();
    for (QAction *action : std::as_const(wanted)) {
        if (action)
            menu->addAction(action);
        else
            menu->addSeparator();
    }
}

void MenuCommandActions::forgetAccessibleRows() const
{
    // A bar's menus went with their window: the rows' accessible items, bound to those menus, go
    // too, and the next bar's menus get items of their own.
    for (QAction *action : std::as_const(m_actions)) {
        if (QAccessibleInterface *row = QAccessible::queryAccessibleInterface(action))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(row));
    }
}

void MenuCommandActions::addShortcutsTo(QWidget *window)
{
    for (QAction *action : std::as_const(m_actions))
        window->addAction(action);
}
