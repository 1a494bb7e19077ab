#include "ThemedMenuStyle.h"

#include "ThemeStyle.h"
#include "ThemedMenu.h"

#include <QApplication>
#include <QPointer>
#include <QStyleOptionMenuItem>

namespace {

// Rows start at the panel's edge; the panel keeps a little room above the first and below the last.
constexpr int panelWidth = 1;
constexpr int verticalMargin = 5;

const ThemedMenu *themedMenu(const QWidget *widget)
{
    return qobject_cast<const ThemedMenu *>(widget);
}

// The row's action when the menu drew it from an item (or it is a separator); an action added to
// the menu by other means keeps the standard look.
const QAction *themedRow(const ThemedMenu *menu, const QStyleOption *option)
{
    const auto *action = option && menu ? qobject_cast<const QAction *>(option->styleObject) : nullptr;
    return action && (menu->itemOf(action) || action->isSeparator()) ? action : nullptr;
}

} // namespace

ThemedMenuStyle::ThemedMenuStyle() : QProxyStyle(new ThemeStyle) {}

ThemedMenuStyle *ThemedMenuStyle::shared()
{
    static QPointer<ThemedMenuStyle> style;
    if (!style) {
        style = new ThemedMenuStyle;
        style->setParent(QApplication::instance());
    }
    return style;
}

QSize ThemedMenuStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                        const QWidget *widget) const
{
    const ThemedMenu *menu = themedMenu(widget);
    if (type == CT_MenuItem) {
        if (const QAction *action = themedRow(menu, option))
            return menu->rowSize(action);
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void ThemedMenuStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                  const QWidget *widget) const
{
    const ThemedMenu *menu = themedMenu(widget);
    if (element == CE_MenuItem) {
        if (const QAction *action = themedRow(menu, option)) {
            menu->paintRow(*painter, option->rect, action);
            return;
        }
    }
    if (menu && element == CE_MenuEmptyArea)
        return;
    QProxyStyle::drawControl(element, option, painter, widget);
}

void ThemedMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                    const QWidget *widget) const
{
    const ThemedMenu *menu = themedMenu(widget);
    if (menu && element == PE_PanelMenu) {
        menu->paintPanel(*painter, option->rect);
        return;
    }
    // The panel draws its own border.
    if (menu && element == PE_FrameMenu)
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

int ThemedMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (themedMenu(widget)) {
        switch (metric) {
        case PM_MenuPanelWidth:
            return panelWidth;
        case PM_MenuHMargin:
            return 0;
        case PM_MenuVMargin:
            return verticalMargin;
        default:
            break;
        }
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}
