/*
 * Holds one pair of hours that has passed through `clamped`, and the option lists rely on that.
 * withStart and withEnd send their new pair through the same function and return it, leaving the
 * model as it is.
 */
#include "WeekViewHoursEditorModel.h"

#include <algorithm>

namespace {

WeekViewHours clamped(int start, int end)
{
    // The start is settled first because the end's lower bound depends on it: (9, 5) becomes 9 to
    // 10, and (25, 3) becomes 23 to 24.
    const int newStart = std::clamp(start, WeekViewHoursEditorModel::firstHour, WeekViewHoursEditorModel::lastStart);
    return {newStart, std::min(std::max(end, newStart + 1), WeekViewHoursEditorModel::lastEnd)};
}

} // namespace

WeekViewHoursEditorModel::WeekViewHoursEditorModel(WeekViewHours stored) : m_hours(clamped(stored.start, stored.end)) {}

ThemedPickerOptions WeekViewHoursEditorModel::startOptions() const
{
    // For 8 to 17 this lists 0 to 16. The end is at least 1, so hour 0 is always there.
    return hourOptions(firstHour, m_hours.end - 1);
}

ThemedPickerOptions WeekViewHoursEditorModel::endOptions() const
{
    return hourOptions(m_hours.start + 1, lastEnd);
}

WeekViewHours WeekViewHoursEditorModel::withStart(int start) const
{
    return clamped(start, m_hours.end);
}

WeekViewHours WeekViewHoursEditorModel::withEnd(int end) const
{
    // Only the end gives way: with a start of 8, an end of 5 becomes 9.
    return clamped(m_hours.start, end);
}

QString WeekViewHoursEditorModel::label(int hour)
{
    return QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
}

ThemedPickerOptions WeekViewHoursEditorModel::hourOptions(int first, int last)
{
    QList<ThemedPickerOption> options;
    for (int hour = first; hour <= last; ++hour)
        options.append({hour, label(hour)});
    return ThemedPickerOptions(std::move(options));
}
