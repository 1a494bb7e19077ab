/*
 * Replaces the rows of an existing menu: fillTrayMenu removes the old ones, then addItems appends
 * the new, calling itself for each submenu. The QMenu object stays the same, so a host that holds
 * a pointer to it can keep it.
 */
#include "TrayMenu.h"

#include "ui/theme/MenuActions.h"
#include "ui/theme/ThemeRoot.h"

#include <QMenu>
#include <QPainter>

namespace {

constexpr int dotIconSize = 16;
constexpr double dotDiameter = 8;

QIcon colorDot(const QColor &color)
{
    // The pixmap has 32 by 32 device pixels at ratio 2, so the painter works in 16 by 16 units.
    QPixmap pixmap(dotIconSize * 2, dotIconSize * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // (16 - 8) / 2 = 4, so the dot spans 4 to 12 both ways.
    const double inset = (dotIconSize - dotDiameter) / 2;
    painter.drawEllipse(QRectF(inset, inset, dotDiameter, dotDiameter));
    return QIcon(pixmap);
}

void addItems(QMenu &menu, const QList<ThemedMenuItem> &items, const Theme &theme)
{
    for (const ThemedMenuItem &item : items) {
        QAction *action = nullptr;
        switch (item.kind) {
        case ThemedMenuItem::Kind::separator:
            // Separators and headers skip the code after the switch, which needs a non-null
            // action.
            menu.addSeparator();
            continue;
        case ThemedMenuItem::Kind::sectionHeader:
            menu.addSection(MenuActions::text(item.title));
            continue;
        case ThemedMenuItem::Kind::submenu: {
            auto *submenu = new QMenu(MenuActions::text(item.title), &menu);
            applyThemeRoot(submenu, theme);
            addItems(*submenu, item.children, theme);
            action = menu.addMenu(submenu);
            break;
        }
        case ThemedMenuItem::Kind::action:
            action = menu.addAction(MenuActions::text(item.title));
            // The handler keeps its own copy of the row, since the list may be gone when the row
            // is chosen.
            QObject::connect(action, &QAction::triggered, action, [row = item] { row.scheduleHandler(); });
            break;
        }
        action->setEnabled(item.isEnabled);
        if (item.projectColor)
            action->setIcon(colorDot(*item.projectColor));
        else if (item.systemImage)
            action->setIcon(MenuActions::icon(*item.systemImage, theme));
    }
}

} // namespace

void fillTrayMenu(QMenu &menu, const QList<ThemedMenuItem> &items, const Theme &theme)
{
    // The old rows' submenus are children of the menu: they go with it.
    for (QAction *action : menu.actions()) {
        // The loop runs over a copy of the action list, so removing is fine here. A submenu's
        // action belongs to the submenu and goes with it; the parent check keeps it from being
        // scheduled for deletion separately.
        menu.removeAction(action);
        if (QMenu *submenu = action->menu())
            submenu->deleteLater();
        if (action->parent() == &menu)
            action->deleteLater();
    }
    applyThemeRoot(&menu, theme);
    addItems(menu, items, theme);
}
