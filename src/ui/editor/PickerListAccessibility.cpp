/*
 * Gives screen readers a tree for a PickerListView: one list object with a child for each row.
 * install() registers a factory with Qt, the factory wraps the view in a ListAccessible, and that
 * makes a RowAccessible for a row number. Name, place and state are read from the view, its model
 * and its selection model when a reader asks, so the highlight must already be set there.
 */
#include "PickerListAccessibility.h"

#include "PickerListModel.h"
#include "PickerListView.h"
#include "ui/theme/PaintedListAccessible.h"
#include "ui/theme/PaintedRowAccessible.h"

#include <QItemSelectionModel>

namespace {

class RowAccessible : public PaintedRowAccessible
{
public:
    RowAccessible(PickerListView *list, int row) : PaintedRowAccessible(list, row) {}

    // The list can shrink under a row object: number 5 is no longer valid once three rows are
    // left. The other methods test this before they use a model index.
    bool isValid() const override { return view() && index() < view()->model()->rowCount(); }
    QAccessible::Role role() const override { return isHeader() ? QAccessible::Heading : QAccessible::ListItem; }

    QString text(QAccessible::Text kind) const override
    {
        return isValid() && kind == QAccessible::Name ? modelIndex().data(Qt::AccessibleTextRole).toString()
                                                      : QString();
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect row = view()->visualRect(modelIndex());
        return QRect(view()->viewport()->mapToGlobal(row.topLeft()), row.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        // A row scrolled out of the viewport counts as invisible; one that shows by a single pixel
        // does not.
        state.invisible = !view()->viewport()->rect().intersects(view()->visualRect(modelIndex()));
        if (isHeader())
            return state;
        state.selectable = true;
        // The search field keeps the keyboard; the highlighted row is the list's current item.
        state.selected = view()->selectionModel()->isSelected(modelIndex());
        state.focused = state.selected && view()->currentIndex() == modelIndex();
        return state;
    }

private:
    PickerListView *view() const { return static_cast<PickerListView *>(list()); }
    QModelIndex modelIndex() const { return view()->model()->index(index(), 0); }
    bool isHeader() const { return isValid() && modelIndex().data(PickerListModel::IsHeaderRole).toBool(); }
};

class ListAccessible : public PaintedListAccessible
{
public:
    explicit ListAccessible(PickerListView *list) : PaintedListAccessible(list) {}

    QAccessibleInterface *focusChild() const override
    {
        const QModelIndex current = list()->currentIndex();
        // The same test as a row's focused state, current and selected, so that list and row
        // agree.
        return current.isValid() && list()->selectionModel()->isSelected(current) ? child(current.row()) : nullptr;
    }

protected:
    int rowCount() const override { return list()->model()->rowCount(); }
    QAccessibleInterface *makeRow(int index) const override { return new RowAccessible(list(), index); }

private:
    PickerListView *list() const { return static_cast<PickerListView *>(widget()); }
};

QAccessibleInterface *pickerListInterface(const QString &className, QObject *object)
{
    // The widget test comes before the cast. For other objects nullptr lets Qt go on to its other
    // factories.
    if (className == QLatin1String("PickerListView") && object && object->isWidgetType())
        return new ListAccessible(static_cast<PickerListView *>(object));
    return nullptr;
}

} // namespace

void PickerListAccessibility::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(pickerListInterface);
        return true;
    }();
    Q_UNUSED(installed);
}
