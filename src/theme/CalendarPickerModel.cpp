#include "CalendarPickerModel.h"

#include "platform/LocalizedText.h"
#include "time/AppClock.h"
#include "time/Weekday.h"

#include <algorithm>
#include <array>

namespace {

// The keys that move the cursor; Return, Enter and Space select the cursor's day.
constexpr std::array movementKeys{Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down,
                                  Qt::Key_Home, Qt::Key_End,   Qt::Key_PageUp, Qt::Key_PageDown};

LocalCalendar calendarOf(const QLocale &locale)
{
    return LocalCalendar(storedWeekdayFromQt(int(locale.firstDayOfWeek())));
}

// The start of the day whole years and days away, stepped from noon so that a daylight-saving
// change on the way cannot pull it onto a neighbouring day.
std::optional<QDateTime> steppedDay(const QDateTime &day, int years, int days)
{
    const auto moved = LocalCalendar::adding(LocalCalendar::noon(day), years, 0, days);
    if (!moved)
        return std::nullopt;
    const QDateTime start = LocalCalendar::startOfDay(*moved);
    if (!start.isValid())
        return std::nullopt;
    return start;
}

bool isSameDay(const QDateTime &a, const QDateTime &b)
{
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
    if (next == m_state)
        return;
    const bool cursorMoved = !isSameDay(next.cursor, m_state.cursor);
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
    state.displayedDate = date;
    state.cursor = LocalCalendar::startOfDay(date);
    state.choosingMonth = false;
    return state;
}

void CalendarPickerModel::setSelection(const QDateTime &selection)
{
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
    m_labels = std::make_unique<CalendarPickerLabels>(locale);
    m_calendar = calendarOf(locale);
    // The grid's columns change with the first weekday: rebuild the month even when the
    // displayed date stays.
    m_month = CalendarPickerMonth::containing(m_state.displayedDate, m_calendar);
    const State next = shown(m_state, m_state.selection);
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
        return target->interval.start;
    }
    return steppedDay(m_state.displayedDate, direction, 0);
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

std::optional<QDateTime> CalendarPickerModel::keyTarget(int key, const QDateTime &base, bool rightToLeft) const
{
    const int forward = rightToLeft ? -1 : 1;
    switch (key) {
    case Qt::Key_Left:
        return steppedDay(base, 0, -forward);
    case Qt::Key_Right:
        return steppedDay(base, 0, forward);
    case Qt::Key_Up:
        return steppedDay(base, 0, -7);
    case Qt::Key_Down:
        return steppedDay(base, 0, 7);
    case Qt::Key_Home:
        return m_month->days.isEmpty() ? std::nullopt : std::optional(m_month->days.first());
    case Qt::Key_End:
        return m_month->days.isEmpty() ? std::nullopt : std::optional(m_month->days.last());
    case Qt::Key_PageUp:
        return m_month->shiftedSelection(base, 0, -1, 0);
    case Qt::Key_PageDown:
        return m_month->shiftedSelection(base, 0, 1, 0);
    default:
        return std::nullopt;
    }
}

CalendarPickerModel::KeyResult CalendarPickerModel::handleKey(int key, bool rightToLeft)
{
    // The keys belong to the day grid: nothing while it lacks the focus or the chooser hides it.
    if (!m_state.gridFocused || m_state.choosingMonth || !m_month)
        return KeyResult::ignored;
    const QDateTime base = m_month->interval.contains(m_state.cursor) ? m_state.cursor : m_month->interval.start;
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        select(base);
        return KeyResult::handled;
    }
    if (std::find(movementKeys.cbegin(), movementKeys.cend(), key) == movementKeys.cend())
        return KeyResult::ignored;
    const auto target = keyTarget(key, base, rightToLeft);
    if (!target)
        return KeyResult::handled;
    State next = m_state;
    next.cursor = *target;
    next.displayedDate = *target;
    next.keyboardNavigation = true;
    apply(next);
    return KeyResult::handled;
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
