/*
 * Gives Qt's accessibility layer interfaces for the suggestion list and its rows, answering from
 * the widgets at query time rather than from a stored copy. The factory picks the interface by
 * class name. The list's interface takes its children and focus child from the shown items and
 * highlighted row, while a row's interface reads the row value its button holds. Focus is only
 * reported here: the keyboard stays in the text field while the highlighted row claims to be
 * focused.
 */
#include "QuickEntrySuggestionAccessibility.h"

#include "QuickEntryRowButton.h"
#include "QuickEntrySuggestionList.h"

#include <QAccessibleWidget>

namespace {

QuickEntrySuggestionList *listOf(const QuickEntryRowButton *row)
{
    // Rows are created as direct children of the list. A row the list has detached for deletion
    // has no parent, so this gives null and the row is never reported as focused.
    return qobject_cast<QuickEntrySuggestionList *>(row->parentWidget());
}

class RowAccessible : public QAccessibleWidget
{
public:
    explicit RowAccessible(QuickEntryRowButton *row) : QAccessibleWidget(row, QAccessible::ListItem)
    {
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // The field keeps the keyboard; the highlighted row is its current item.
        state.selectable = row()->row().activatable;
        state.selected = row()->row().highlighted;
        const QuickEntrySuggestionList *list = listOf(row());
        state.focused = state.selected && list && list->keyboardIsInItsWindow();
        return state;
    }

    QStringList actionNames() const override
    {
        return row()->row().activatable && widget()->isEnabled() ? QStringList{pressAction()} : QStringList();
    }

    void doAction(const QString &name) override
    {
        // Checks the offered actions again, so a press asked of a disabled or non-activatable row
        // does nothing.
        if (name == pressAction() && actionNames().contains(name))
            row()->click();
    }

private:
    QuickEntryRowButton *row() const { return static_cast<QuickEntryRowButton *>(widget()); }
};

class ListAccessible : public QAccessibleWidget
{
public:
    explicit ListAccessible(QuickEntrySuggestionList *list) : QAccessibleWidget(list, QAccessible::List) {}

    int childCount() const override { return int(list()->shownItems().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> items = list()->shownItems();
        return index >= 0 && index < items.size() ? QAccessible::queryAccessibleInterface(items.at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // An object that is not a widget casts to null, which is not among the shown items, so the
        // answer is -1.
        return child ? int(list()->shownItems().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }

    QAccessibleInterface *focusChild() const override
    {
        QuickEntryRowButton *row = list()->highlightedRow();
        return row && list()->keyboardIsInItsWindow() ? QAccessible::queryAccessibleInterface(row) : nullptr;
    }

private:
    QuickEntrySuggestionList *list() const { return static_cast<QuickEntrySuggestionList *>(widget()); }
};

QAccessibleInterface *suggestionInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("QuickEntrySuggestionList"))
        return new ListAccessible(static_cast<QuickEntrySuggestionList *>(object));
    if (className == QLatin1String("QuickEntryRowButton"))
        return new RowAccessible(static_cast<QuickEntryRowButton *>(object));
    // Null leaves objects of other classes to the remaining factories.
    return nullptr;
}

} // namespace

void QuickEntrySuggestionAccessibility::install()
{
    // The initialiser of a function-local static runs on the first call only, so later lists do
    // not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(suggestionInterface);
        return true;
    }();
    Q_UNUSED(installed);
}
