/*
 * Maps one key to a command and changes nothing itself; the caller applies the result. Arrow and
 * page keys step from a base day, Home and End go to the ends of the month's day list, and Enter
 * or Space selects the base.
 */
#include "CalendarKeyCommand.h"

CalendarKeyCommand CalendarKeyCommand::of(int key, const CalendarPickerMonth &month, const QDateTime &cursor,
                                          bool rightToLeft)
{
    const QDateTime base = month.interval.contains(cursor) ? cursor : month.interval.start;
    // Right-to-left gives -1, so Left becomes days(1) and moves to the following day.
    const int forward = rightToLeft ? -1 : 1;
    auto move = [](std::optional<QDateTime> target) { return CalendarKeyCommand{Kind::move, target}; };
    auto days = [&](int n) { return move(month.shiftedSelection(base, n, 0, 0)); };
    auto edge = [&month](bool last) -> std::optional<QDateTime> {
        // Without days the command has no target, yet its kind is still move.
        if (month.days.isEmpty())
            return std::nullopt;
        return last ? month.days.last() : month.days.first();
    };
    switch (key) {
    case Qt::Key_Left:
        return days(-forward);
    case Qt::Key_Right:
        return days(forward);
    case Qt::Key_Up:
        return days(-7);
    case Qt::Key_Down:
        return days(7);
    case Qt::Key_Home:
        return move(edge(false));
    case Qt::Key_End:
        return move(edge(true));
    case Qt::Key_PageUp:
        return move(month.shiftedSelection(base, 0, -1, 0));
    case Qt::Key_PageDown:
        return move(month.shiftedSelection(base, 0, 1, 0));
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        return {Kind::select, base};
    default:
        return {};
    }
}
