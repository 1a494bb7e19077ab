/*
 * Gives assistive technology a view of a list that paints its rows instead of using a widget for
 * each. Once install has registered the factory, Qt asks it for an interface; the list interface
 * then creates row interfaces by index. Rows hold no data of their own: each query reads the live
 * RecoveryListView.
 */
#include "RecoveryListAccessibility.h"

#include "RecoveryListView.h"
#include "ui/theme/PaintedListAccessible.h"
#include "ui/theme/PaintedRowAccessible.h"

namespace {

class RowAccessible : public PaintedRowAccessible
{
public:
    RowAccessible(RecoveryListView *list, int index) : PaintedRowAccessible(list, index) {}

    // An interface can outlive its row: index 2 is valid with three rows but not after the list
    // shrinks to two. The other queries check this before they use the index.
    bool isValid() const override { return view() && index() < view()->rows().size(); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        if (kind == QAccessible::Name)
            return view()->spokenRow(index());
        if (kind == QAccessible::Description)
            return QStringLiteral("recovery.row");
        return {};
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect row = view()->rowRect(index());
        // The row rectangle is relative to the viewport, while accessibility expects screen
        // coordinates.
        return QRect(view()->viewport()->mapToGlobal(row.topLeft()), row.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.selectable = true;
        state.focusable = true;
        if (isValid()) {
            state.selected = view()->selectedIndex() == index();
            // The list widget holds the keyboard focus, so a row counts as focused only if it is
            // selected and the list has focus.
            state.focused = state.selected && view()->hasFocus();
            const QRect row = view()->rowRect(index());
            // A row scrolled out of view is reported as invisible: one starting at y = 320 does
            // not intersect a viewport 300 high.
            state.invisible = !view()->viewport()->rect().intersects(row);
        }
        return state;
    }

private:
    RecoveryListView *view() const { return static_cast<RecoveryListView *>(list()); }
};

class ListAccessible : public PaintedListAccessible
{
public:
    explicit ListAccessible(RecoveryListView *list) : PaintedListAccessible(list) {}

    QAccessibleInterface *focusChild() const override
    {
        const qsizetype selected = list()->selectedIndex();
        // A negative index means that nothing is selected, and then no child has the focus.
        return list()->hasFocus() && selected >= 0 ? child(int(selected)) : nullptr;
    }

protected:
    int rowCount() const override { return int(list()->rows().size()); }
    QAccessibleInterface *makeRow(int index) const override { return new RowAccessible(list(), index); }

private:
    RecoveryListView *list() const { return static_cast<RecoveryListView *>(widget()); }
};

// Returning null for other class names tells Qt that this factory does not handle the object.
QAccessibleInterface *recoveryListInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("RecoveryListView"))
        return new ListAccessible(static_cast<RecoveryListView *>(object));
    return nullptr;
}

} // namespace

void RecoveryListAccessibility::install()
{
    // A static local is initialised once, so repeated calls to install register the factory a
    // single time.
    static const bool installed = [] {
        QAccessible::installFactory(recoveryListInterface);
        return true;
    }();
    Q_UNUSED(installed);
}
