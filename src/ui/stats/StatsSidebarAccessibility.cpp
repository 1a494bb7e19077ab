/*
 * Gives Qt's accessibility layer its own interfaces for the sidebar list and its rows. install
 * registers a factory, Qt calls it with a class name, and the returned objects read their state
 * live from the widgets. Both sides have to agree on focus: the list's focusChild and the row's
 * focused state each mean the selected row while the list has the keyboard.
 */
#include "StatsSidebarAccessibility.h"

#include "StatsSidebarList.h"
#include "StatsSidebarRow.h"

#include <QAccessibleWidget>

namespace {

StatsSidebarList *listOf(const StatsSidebarRow *row)
{
    // Rows are created with the list as their parent; with any other parent this gives null, which
    // state() checks for.
    return qobject_cast<StatsSidebarList *>(row->parentWidget());
}

class RowAccessible : public QAccessibleWidget
{
public:
    explicit RowAccessible(StatsSidebarRow *row) : QAccessibleWidget(row, QAccessible::ListItem)
    {
        // Objects connected to this signal are reported as controlled by the row. The text has to
        // match the signal's signature.
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // The list is the keyboard's stop; a row has the focus as its current item.
        state.focusable = true;
        state.selectable = true;
        state.selected = row()->row().selected;
        const StatsSidebarList *list = listOf(row());
        state.focused = state.selected && list && list->hasFocus();
        return state;
    }

    QStringList actionNames() const override
    {
        return widget()->isEnabled() ? QStringList{pressAction()} : QStringList();
    }

    void doAction(const QString &name) override
    {
        // Goes through click(), so a screen reader's press takes the same path as the mouse and
        // ends in the list's request().
        if (name == pressAction() && widget()->isEnabled())
            row()->click();
    }

private:
    StatsSidebarRow *row() const { return static_cast<StatsSidebarRow *>(widget()); }
};

// Its children are the rows alone: the divider between them is no item.
class ListAccessible : public QAccessibleWidget
{
public:
    explicit ListAccessible(StatsSidebarList *list) : QAccessibleWidget(list, QAccessible::List) {}

    int childCount() const override { return int(list()->rowWidgets().size()); }

    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        return QAccessible::queryAccessibleInterface(list()->rowWidgets().at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // An object that is no row casts to null, which is not in the list, so indexOf gives -1
        // for it too.
        return child ? int(list()->rowWidgets().indexOf(qobject_cast<StatsSidebarRow *>(child->object()))) : -1;
    }

    QAccessibleInterface *focusChild() const override
    {
        const qsizetype selected = list()->selectedIndex();
        // The index of the selected row also serves as child index, because the list keeps rows
        // and widgets in the same order.
        return list()->hasFocus() && selected >= 0 ? child(int(selected)) : nullptr;
    }

private:
    StatsSidebarList *list() const { return static_cast<StatsSidebarList *>(widget()); }
};

QAccessibleInterface *sidebarInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("StatsSidebarList"))
        return new ListAccessible(static_cast<StatsSidebarList *>(object));
    if (className == QLatin1String("StatsSidebarRow"))
        return new RowAccessible(static_cast<StatsSidebarRow *>(object));
    // Null means the class is not handled here, and Qt goes on to other factories or its defaults.
    return nullptr;
}

} // namespace

void StatsSidebarAccessibility::install()
{
    // The initialiser of a function's static runs on the first call only, so further lists do not
    // register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(sidebarInterface);
        return true;
    }();
    Q_UNUSED(installed);
}
