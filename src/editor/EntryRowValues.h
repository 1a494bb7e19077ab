#pragma once

#include "ListRowStyle.h"
#include "core/DayOverlap.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <optional>

class StoredEntry;

// What an entry row of a day's list shows, derived from the entry and the row preferences when
// the list is built. Names, notes and the client are plain text, never markup. The running
// duration is not here: it follows the clock (`liveDurationText`).
struct EntryRowValues {
    enum class Button { none, stop, restart };

    // The lines under the title start under the project's name, past the dot and its spacing.
    static constexpr double indentWithDot = 13;

    std::optional<QString> timeRange;
    // The project's name; "–" without a project.
    QString title;
    std::optional<QString> client;
    // The task on the title line, in compact rows.
    std::optional<QString> compactTask;
    std::optional<QString> taskLine;
    std::optional<QString> notesLine;
    std::optional<QString> overlapText;
    bool showsColorDot = false;
    // The dot's colour; none draws it in the secondary colour (a project without a colour).
    std::optional<QColor> dotColor;
    double indent = 0;
    bool showsFromHome = false;
    bool isRunning = false;
    bool padsDuration = false;
    // The stopped entry's duration; empty while it runs.
    QString fixedDuration;
    Button button = Button::none;
    double verticalPadding = 15;
    double timeColumnWidth = 52;
    double buttonColumnWidth = 31.5;
    QString accessibilitySummary;

    static EntryRowValues make(const StoredEntry &entry, const ListRowStyle &style, bool padsDuration,
                               const std::optional<DayOverlap> &overlap);
};

// A running entry's duration at `now` as hours and minutes; a start after now counts 0.
QString liveDurationText(const StoredEntry &entry, const QDateTime &now, bool padded);
// "overlap.label" with the overlap's length (0:00 for an end before the start).
QString overlapLabelText(const DayOverlap &overlap);
// The time range, title, client and notes that exist and are not empty, joined with ", "; a running
// entry's range says it runs until now.
QString entryAccessibilitySummary(const StoredEntry &entry);
// The same with the entry's time range already formatted (formatting is most of a row's cost).
QString entryAccessibilitySummary(const StoredEntry &entry, const std::optional<QString> &timeRange);
