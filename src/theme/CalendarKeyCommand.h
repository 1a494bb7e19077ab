#pragma once

#include "calendar/CalendarPickerMonth.h"

#include <QDateTime>
#include <optional>

// What a key pressed on the date picker's day grid asks for, given the displayed month and the
// keyboard cursor. Keys start from the cursor when it lies in the displayed month, else from the
// month's first day. Steps go through the month's `shiftedSelection`, from noon, so a
// daylight-saving change on the way cannot pull the cursor onto a neighbouring day.
struct CalendarKeyCommand {
    enum class Kind {
        // Not a key of the grid: it goes on to the next widget.
        ignored,
        // The cursor moves to `day`; without a day the key is consumed and nothing changes.
        move,
        // `day` becomes the selection.
        select,
    };

    Kind kind = Kind::ignored;
    std::optional<QDateTime> day;

    bool operator==(const CalendarKeyCommand &) const = default;

    // `key` is a Qt::Key; left and right swap in a right-to-left layout.
    static CalendarKeyCommand of(int key, const CalendarPickerMonth &month, const QDateTime &cursor, bool rightToLeft);
};
