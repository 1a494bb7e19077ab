/*
 * Builds a QMenu from a list of items, calling itself for submenus and passing the theme down to
 * each level. Separators and headers are finished inside the switch; submenus and actions go on to
 * share the enabled, checked and icon settings.
 */
#include "NativeMenu.h"

#include "MenuActions.h"
#include "ThemeRoot.h"

namespace {

void addItems(QMenu &menu, const QList<ThemedMenuItem> &items, const Theme &theme)
{
    for (const ThemedMenuItem &item : items) {
        switch (item.kind) {
        case ThemedMenuItem::Kind::separator:
            menu.addSeparator();
            continue;
        case ThemedMenuItem::Kind::sectionHeader: {
            QAction *header = menu.addAction(MenuActions::text(item.title));
            QFont bold = menu.font();
            bold.setBold(true);
            header->setFont(bold);
            header->setEnabled(false);
            continue;
        }
        case ThemedMenuItem::Kind::submenu:
        case ThemedMenuItem::Kind::action:
            break;
        }
        QAction *action = nullptr;
        if (item.kind == ThemedMenuItem::Kind::submenu) {
            // A submenu is a window of its own: it takes no palette from its parent.
            auto *submenu = new QMenu(MenuActions::text(item.title), &menu);
            applyThemeRoot(submenu, theme);
            addItems(*submenu, item.children, theme);
            action = menu.addMenu(submenu);
        } else {
            action = menu.addAction(MenuActions::text(item.title));
            // The lambda keeps its own copy of the item, so the caller's list need not outlive
            // this call.
            QObject::connect(action, &QAction::triggered, action, [row = item] { row.scheduleHandler(); });
        }
        action->setEnabled(item.isEnabled);
        // Checkable has to be set first, because QAction ignores setChecked on an action that is
        // not checkable.
        action->setCheckable(item.isChecked);
        action->setChecked(item.isChecked);
        if (item.systemImage)
            action->setIcon(MenuActions::icon(*item.systemImage, theme));
    }
}

} // namespace

QMenu *makeNativeMenu(const QList<ThemedMenuItem> &items, const Theme &theme, QWidget *parent)
{
    // The parent owns the menu; without one the caller has to delete it.
    auto *menu = new QMenu(parent);
    applyThemeRoot(menu, theme);
    addItems(*menu, items, theme);
    return menu;
}
