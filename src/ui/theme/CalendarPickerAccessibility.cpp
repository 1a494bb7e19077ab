#include "CalendarPickerAccessibility.h"

#include "CalendarDayCell.h"
#include "CalendarDayGrid.h"
#include "CalendarMonthCell.h"
#include "platform/LocalizedText.h"

#include <QAccessibleWidget>

namespace {

// A button that can be selected, pressed by screen readers; the value is the cell's to give.
class SelectableCellAccessible : public QAccessibleWidget
{
public:
    explicit SelectableCellAccessible(QAbstractButton *button) : QAccessibleWidget(button, QAccessible::Button)
    {
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = isSelected();
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &name) override
    {
        if (name == pressAction() && widget()->isEnabled())
            static_cast<QAbstractButton *>(widget())->click();
    }

protected:
    virtual bool isSelected() const = 0;
};

// A day: its date as the name, "Today" as the value and, since the Linux bridge drops a worded
// value, today and the selection as the description. The cursor's cell is the accessible focus
// while the grid holds the keyboard focus.
class DayCellAccessible : public SelectableCellAccessible
{
public:
    explicit DayCellAccessible(CalendarDayCell *cell) : SelectableCellAccessible(cell) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return cell()->marks().today ? localizedText(QStringLiteral("common.today")) : QString();
        if (kind == QAccessible::Description) {
            // A description given to the cell (a form's message on the focused day) goes first.
            const QString given = widget()->accessibleDescription();
            const QString marks = cell()->spokenMarks();
            return given.isEmpty() || marks.isEmpty() ? given + marks : given + QLatin1Char('\n') + marks;
        }
        return SelectableCellAccessible::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = SelectableCellAccessible::state();
        state.focusable = true;
        state.focused = cell()->marks().focusRing;
        return state;
    }

protected:
    bool isSelected() const override { return cell()->marks().selected; }

private:
    CalendarDayCell *cell() const { return static_cast<CalendarDayCell *>(widget()); }
};

class MonthCellAccessible : public SelectableCellAccessible
{
public:
    explicit MonthCellAccessible(CalendarMonthCell *cell) : SelectableCellAccessible(cell) {}

protected:
    bool isSelected() const override { return static_cast<CalendarMonthCell *>(widget())->isSelectedMonth(); }
};

// The grid's value, the cursor's date, reaches screen readers as the name of its focused cell.
class DayGridAccessible : public QAccessibleWidget
{
public:
    explicit DayGridAccessible(CalendarDayGrid *grid) : QAccessibleWidget(grid, QAccessible::Grouping) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return grid()->spokenValue();
        return QAccessibleWidget::text(kind);
    }

    QAccessibleInterface *focusChild() const override
    {
        if (CalendarDayCell *cell = grid()->cursorCell())
            return QAccessible::queryAccessibleInterface(cell);
        return QAccessibleWidget::focusChild();
    }

private:
    CalendarDayGrid *grid() const { return static_cast<CalendarDayGrid *>(widget()); }
};

QAccessibleInterface *calendarPickerInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("CalendarDayCell"))
        return new DayCellAccessible(static_cast<CalendarDayCell *>(object));
    if (className == QLatin1String("CalendarMonthCell"))
        return new MonthCellAccessible(static_cast<CalendarMonthCell *>(object));
    if (className == QLatin1String("CalendarDayGrid"))
        return new DayGridAccessible(static_cast<CalendarDayGrid *>(object));
    return nullptr;
}

} // namespace

void CalendarPickerAccessibility::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(calendarPickerInterface);
        return true;
    }();
    Q_UNUSED(installed);
}
