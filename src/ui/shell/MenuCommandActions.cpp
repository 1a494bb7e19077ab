#include "MenuCommandActions.h"

#include "ui/theme/ThemeRoot.h"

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
        fill(bar);
}

QMenuBar *MenuCommandActions::makeMenuBar(QWidget *parent)
{
    auto *bar = new QMenuBar(parent);
    bar->setObjectName(QStringLiteral("menuBar"));
    m_bars << bar;
    connect(bar, &QObject::destroyed, this, [this, bar] { m_bars.removeAll(bar); });
    fill(bar);
    return bar;
}

void MenuCommandActions::fill(QMenuBar *bar) const
{
    bar->clear();
    // Later: the rebuild may come from inside one of the old menus.
    for (QMenu *old : bar->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly))
        old->deleteLater();
    for (const MenuSection &section : m_content) {
        // Plain menus: the menu bar's menus wear the theme through the root's palette and style.
        auto *menu = new QMenu(section.title, bar);
        // A popup is a theme root of its own: it wears the theme of the window it opens from.
        connect(menu, &QMenu::aboutToShow, menu, [menu, bar] { applyThemeRoot(menu, themeOf(bar)); });
        menu->setObjectName(section.objectName);
        for (const MenuRow &row : section.rows) {
            if (row.isSeparator())
                menu->addSeparator();
            else
                menu->addAction(m_actions.value(*row.command));
        }
        bar->addMenu(menu);
    }
}

void MenuCommandActions::addShortcutsTo(QWidget *window)
{
    for (QAction *action : std::as_const(m_actions))
        window->addAction(action);
}
