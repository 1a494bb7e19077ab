/*
 * Holds the date picker's state and turns user actions, keys and outside changes into new states.
 * A method copies m_state, edits the copy and passes it to apply, which stores it, keeps m_month
 * in step with the displayed date and sends the signals; besides apply, only the constructor and
 * setLocale write the month. After appear asks for the focus, setGridFocused has to report it,
 * since handleKey ignores keys until then. The queries for painting derive their answers from the
 * state at each call.
 */
#include "CalendarPickerModel.h"

#include "CalendarKeyCommand.h"
#include "platform/LocalizedText.h"
#include "time/AppClock.h"
#include "time/Weekday.h"

namespace {

LocalCalendar calendarOf(const QLocale &locale)
{
    return LocalCalendar(storedWeekdayFromQt(int(locale.firstDayOfWeek())));
}

bool isSameDay(const QDateTime &a, const QDateTime &b)
{
    // An invalid date never equals a valid one, whatever localDate makes of it.
    return a.isValid() == b.isValid() && LocalCalendar::localDate(a) == LocalCalendar::localDate(b);
}

} // namespace

CalendarPickerModel::CalendarPickerModel(const QDateTime &selection, const QLocale &locale, QObject *parent)
    : QObject(parent), m_calendar(calendarOf(locale)), m_labels(std::make_unique<CalendarPickerLabels>(locale))
{
    // The cursor keeps the selection's time of day until the picker appears.
    m_state.selection = selection;
    m_state.displayedDate = selection;
    m_state.cursor = selection;
    m_month = CalendarPickerMonth::containing(selection, m_calendar);
}

CalendarPickerModel::~CalendarPickerModel() = default;

void CalendarPickerModel::apply(const State &next)
{
    // Equal states end here without a signal, so callers that must notify regardless emit their
    // own afterwards.
    if (next == m_state)
        return;
    // Compared by day, not by instant: when appear moves the cursor from 15:30 to the start of the
    // same day, changed is sent but cursorChanged is not.
    const bool cursorMoved = !isSameDay(next.cursor, m_state.cursor);
    // Tested against the month still held, before the state is replaced; while there is no month,
    // a rebuild is tried on each change.
    const bool monthMoved = !m_month || !m_month->interval.contains(next.displayedDate);
    m_state = next;
    if (monthMoved)
        m_month = CalendarPickerMonth::containing(m_state.displayedDate, m_calendar);
    emit changed();
    if (cursorMoved)
        emit cursorChanged();
}

CalendarPickerModel::State CalendarPickerModel::shown(State state, const QDateTime &date)
{
    // Selection, focus and keyboardNavigation stay as they are; callers that need them changed do
    // so on their own copy.
    state.displayedDate = date;
    state.cursor = LocalCalendar::startOfDay(date);
    state.choosingMonth = false;
    return state;
}

void CalendarPickerModel::setSelection(const QDateTime &selection)
{
    // Ends the round trip when a caller hands the value from daySelected back: select has already
    // stored it.
    if (selection == m_state.selection)
        return;
    State next = m_state;
    next.selection = selection;
    apply(shown(next, selection));
}

void CalendarPickerModel::setLocale(const QLocale &locale)
{
    if (locale == m_labels->locale())
        return;
    // Destroys the old labels, so references taken earlier from labels() or locale() end here.
    m_labels = std::make_unique<CalendarPickerLabels>(locale);
    m_calendar = calendarOf(locale);
    // The grid's columns change with the first weekday: rebuild the month even when the
    // displayed date stays.
    m_month = CalendarPickerMonth::containing(m_state.displayedDate, m_calendar);
    const State next = shown(m_state, m_state.selection);
    // apply would return silently on an equal state, yet the names and columns may have changed,
    // so the signal is sent here.
    if (next == m_state)
        emit changed();
    else
        apply(next);
}

void CalendarPickerModel::setGridFocused(bool focused)
{
    State next = m_state;
    next.gridFocused = focused;
    apply(next);
}

void CalendarPickerModel::appear()
{
    State next = m_state;
    next.cursor = LocalCalendar::startOfDay(m_state.selection);
    apply(next);
    emit gridFocusRequested();
}

void CalendarPickerModel::showDate(const QDateTime &date)
{
    apply(shown(m_state, date));
}

void CalendarPickerModel::select(const QDateTime &date)
{
    const QDateTime day = LocalCalendar::startOfDay(date);
    if (!day.isValid())
        return;
    State next = shown(m_state, day);
    next.selection = day;
    // Also holds for a choice by Enter or Space: the cursor border goes, while the focus ring
    // stays as long as the grid has focus.
    next.keyboardNavigation = false;
    apply(next);
    emit daySelected(day);
}

void CalendarPickerModel::selectToday()
{
    select(AppClock::now());
}

void CalendarPickerModel::toggleChoosingMonth()
{
    State next = m_state;
    // The displayed date stays, so after stepping from March 2025 to 2026 in the chooser, closing
    // it shows March 2026.
    next.choosingMonth = !next.choosingMonth;
    apply(next);
}

std::optional<QDateTime> CalendarPickerModel::stepTarget(int direction) const
{
    if (!m_month)
        return std::nullopt;
    if (!m_state.choosingMonth) {
        const auto target = m_month->offsetBy(direction);
        if (!target)
            return std::nullopt;
        // A month step lands on the 1st: from 31 March, +1 gives 1 April, so no day has to be
        // clamped.
        return target->interval.start;
    }
    // A year from noon of the displayed day: 29 February steps to the 28th.
    return m_month->shiftedSelection(m_state.displayedDate, 0, 0, direction);
}

void CalendarPickerModel::step(int direction)
{
    const auto target = stepTarget(direction);
    if (!target)
        return;
    State next = m_state;
    next.displayedDate = *target;
    next.cursor = LocalCalendar::startOfDay(*target);
    apply(next);
}

void CalendarPickerModel::chooseMonth(const CalendarPickerMonth &month)
{
    State next = m_state;
    next.displayedDate = month.interval.start;
    next.cursor = month.interval.contains(m_state.selection) ? LocalCalendar::startOfDay(m_state.selection)
                                                             : month.interval.start;
    next.choosingMonth = false;
    apply(next);
    emit gridFocusRequested();
}

CalendarPickerModel::KeyResult CalendarPickerModel::handleKey(int key, bool rightToLeft)
{
    // The keys belong to the day grid: nothing while it lacks the focus or the chooser hides it.
    if (!m_state.gridFocused || m_state.choosingMonth || !m_month)
        return KeyResult::ignored;
    const CalendarKeyCommand command = CalendarKeyCommand::of(key, *m_month, m_state.cursor, rightToLeft);
    switch (command.kind) {
    case CalendarKeyCommand::Kind::ignored:
        return KeyResult::ignored;
    case CalendarKeyCommand::Kind::select:
        select(*command.day);
        return KeyResult::handled;
    case CalendarKeyCommand::Kind::move:
        if (command.day) {
            State next = m_state;
            next.cursor = *command.day;
            // Moving the displayed date along turns the page: one day on from 31 March puts both
            // on 1 April, and apply rebuilds the month.
            next.displayedDate = *command.day;
            next.keyboardNavigation = true;
            apply(next);
        }
        return KeyResult::handled;
    }
    return KeyResult::ignored;
}

void CalendarPickerModel::finish()
{
    emit done();
}

QList<CalendarPickerMonth> CalendarPickerModel::monthsInYear() const
{
    return m_month ? m_month->monthsInYear() : QList<CalendarPickerMonth>{};
}

CalendarDayMarks CalendarPickerModel::dayMarks(const QDateTime &day) const
{
    CalendarDayMarks marks;
    marks.selected = isSameDay(day, m_state.selection);
    marks.today = isSameDay(day, AppClock::now());
    const bool cursorDay = isSameDay(day, m_state.cursor);
    // The border needs focus and keyboard use, the ring focus alone, so a border comes with a ring
    // but not the reverse.
    marks.cursorBorder = cursorDay && m_state.gridFocused && m_state.keyboardNavigation;
    marks.focusRing = cursorDay && m_state.gridFocused;
    return marks;
}

bool CalendarPickerModel::isSelectedMonth(const CalendarPickerMonth &month) const
{
    return month.interval.contains(m_state.selection);
}

QString CalendarPickerModel::title() const
{
    return m_state.choosingMonth ? m_labels->year(m_state.displayedDate)
                                 : m_labels->monthAndYear(m_state.displayedDate);
}

QString CalendarPickerModel::titleSymbol() const
{
    return m_state.choosingMonth ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down");
}

QString CalendarPickerModel::stepText(int direction) const
{
    if (m_state.choosingMonth)
        return direction < 0 ? localizedText(QStringLiteral("calendar.previous_year"))
                             : localizedText(QStringLiteral("calendar.next_year"));
    return direction < 0 ? localizedText(QStringLiteral("calendar.previous_month"))
                         : localizedText(QStringLiteral("calendar.next_month"));
}

QString CalendarPickerModel::spokenCursor() const
{
    return m_labels->spokenDate(m_state.cursor);
}

QString CalendarPickerModel::spokenMarks(const QDateTime &day) const
{
    const CalendarDayMarks marks = dayMarks(day);
    // Both marks are tested together first, as either single test would otherwise hide the other.
    if (marks.today && marks.selected)
        return localizedText(QStringLiteral("calendar.day.today_selected"));
    if (marks.today)
        return localizedText(QStringLiteral("common.today"));
    if (marks.selected)
        return localizedText(QStringLiteral("calendar.day.selected"));
    return {};
}
