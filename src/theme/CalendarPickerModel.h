#pragma once

#include "CalendarDayMarks.h"
#include "CalendarPickerLabels.h"
#include "calendar/CalendarPickerMonth.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QObject>
#include <memory>
#include <optional>

// What the date picker shows and what each of its actions does: the displayed month, the
// keyboard cursor, the month chooser and the selection, which only `select` writes (as the start
// of a day). The widget (ui/theme/ThemedCalendarPicker) paints from it and forwards input.
// Gregorian, in the local time zone, with the locale's first weekday.
class CalendarPickerModel : public QObject
{
    Q_OBJECT

public:
    enum class KeyResult { handled, ignored };

    explicit CalendarPickerModel(const QDateTime &selection, const QLocale &locale = QLocale(),
                                 QObject *parent = nullptr);
    ~CalendarPickerModel() override;

    // ---- State ----
    QDateTime selection() const { return m_state.selection; }
    // Any instant of the month shown (of the year shown while choosing a month).
    QDateTime displayedDate() const { return m_state.displayedDate; }
    // The keyboard cursor: the start of a day once the picker has appeared.
    QDateTime cursor() const { return m_state.cursor; }
    bool choosingMonth() const { return m_state.choosingMonth; }
    // The keyboard drives the cursor, so its border shows.
    bool keyboardNavigation() const { return m_state.keyboardNavigation; }
    bool gridFocused() const { return m_state.gridFocused; }

    const QLocale &locale() const { return m_labels->locale(); }
    LocalCalendar calendar() const { return m_calendar; }
    const CalendarPickerLabels &labels() const { return *m_labels; }

    // ---- From outside ----
    // The caller's value changed: its month is shown. Writes nothing back.
    void setSelection(const QDateTime &selection);
    // Another locale (first weekday, names): the selection's month is shown again.
    void setLocale(const QLocale &locale);
    // The widget reports where the keyboard focus is.
    void setGridFocused(bool focused);

    // ---- Actions ----
    // The picker is shown: the cursor moves to the start of the selection's day and the grid
    // asks for the focus.
    void appear();
    // Shows the date's month with the cursor on its day and closes the month chooser.
    void showDate(const QDateTime &date);
    // The user chose a day: the selection becomes its start and is announced; keyboard
    // navigation ends. The picker stays open.
    void select(const QDateTime &date);
    void selectToday();
    void toggleChoosingMonth();
    // The header's previous (-1) and next (+1) buttons: a month in the day grid, a year in the
    // month chooser. None disables the button.
    std::optional<QDateTime> stepTarget(int direction) const;
    void step(int direction);
    // A month cell: its day grid, the cursor on the selected day when it lies there, else on the
    // 1st; the grid asks for the focus again.
    void chooseMonth(const CalendarPickerMonth &month);
    // A key (Qt::Key) pressed or repeated on the day grid.
    KeyResult handleKey(int key, bool rightToLeft);
    // Escape or Done.
    void finish();

    // ---- Derived ----
    // The displayed month; none when it cannot be built (then the picker shows nothing).
    const std::optional<CalendarPickerMonth> &month() const { return m_month; }
    // The months of the displayed year.
    QList<CalendarPickerMonth> monthsInYear() const;
    CalendarDayMarks dayMarks(const QDateTime &day) const;
    bool isSelectedMonth(const CalendarPickerMonth &month) const;
    // Month and year over the day grid, the year alone over the month chooser.
    QString title() const;
    // The chevron beside the title: down opens the chooser, up closes it.
    QString titleSymbol() const;
    // The tooltip and spoken name of a step button.
    QString stepText(int direction) const;
    // The grid's spoken value: the cursor's full date.
    QString spokenCursor() const;
    // What screen readers say of a day after its date: "Today", "Selected", both, or nothing.
    QString spokenMarks(const QDateTime &day) const;

signals:
    // Any state above changed.
    void changed();
    // The cursor moved to another day (screen readers speak it).
    void cursorChanged();
    // The user chose a day: its start. Sent for every choice, also of the day already selected.
    void daySelected(const QDateTime &startOfDay);
    // The day grid should take the keyboard focus on the next pass of the event loop.
    void gridFocusRequested();
    void done();

private:
    struct State {
        QDateTime selection;
        QDateTime displayedDate;
        QDateTime cursor;
        bool choosingMonth = false;
        bool keyboardNavigation = false;
        bool gridFocused = false;

        bool operator==(const State &) const = default;
    };

    // Makes `next` the state, rebuilds the month when the displayed one changes and notifies.
    void apply(const State &next);
    // `showDate` on a state.
    static State shown(State state, const QDateTime &date);

    State m_state;
    LocalCalendar m_calendar;
    std::unique_ptr<CalendarPickerLabels> m_labels;
    std::optional<CalendarPickerMonth> m_month;
};
