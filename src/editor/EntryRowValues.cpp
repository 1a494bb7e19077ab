/*
 * Turns an entry and the row preferences into the finished texts, flags and widths a list row
 * shows. The time range is formatted once and handed on to the accessibility summary. A running
 * entry gets no fixed duration; its text is worked out separately from the seconds elapsed at a
 * given moment.
 */
#include "EntryRowValues.h"

#include "model/StoredClient.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/LocalizedText.h"
#include "time/TimeTexts.h"

#include <QStringList>
#include <algorithm>

EntryRowValues EntryRowValues::make(const StoredEntry &entry, const ListRowStyle &style, bool padsDuration,
                                    const std::optional<DayOverlap> &overlap)
{
    EntryRowValues values;
    const auto project = entry.project();
    const auto task = entry.task();
    values.timeRange = entry.timeRangeText();
    values.title = project ? project->name() : QStringLiteral("\u2013");
    if (project && !style.compactRows) {
        if (const auto client = project->client())
            values.client = localizedText(QStringLiteral("entry.client_parenthetical"), {client->name()});
    }
    // The task fills one of two fields, never both: the title line in compact rows, a line of its
    // own otherwise.
    if (task) {
        if (style.compactRows)
            values.compactTask = localizedText(QStringLiteral("entry.compact_task"), {task->name()});
        else
            values.taskLine = task->name();
    }
    // Notes of spaces count as present: only an empty text is left out.
    if (const auto notes = entry.notes(); notes && !notes->isEmpty() && !style.compactRows)
        values.notesLine = *notes;
    if (overlap)
        values.overlapText = overlapLabelText(*overlap);

    // Dot and indent are set together, so a row without a dot keeps its lower lines at indent 0.
    if (project && style.showProjectColors) {
        values.showsColorDot = true;
        values.dotColor = project->displayColor();
        values.indent = indentWithDot;
    }
    values.showsFromHome = style.wfhTracking && entry.fromHome();
    values.isRunning = entry.isRunning();
    values.padsDuration = padsDuration;
    // A stopped entry that has no duration is formatted as 0 seconds.
    if (!values.isRunning)
        values.fixedDuration = formatDuration(double(entry.durationSeconds().value_or(0)), padsDuration);
    // A running entry gets its stop button whatever the preferences say; showRelogButton decides
    // only about stopped entries.
    if (values.isRunning)
        values.button = Button::stop;
    else if (style.showRelogButton)
        values.button = Button::restart;
    values.verticalPadding = style.entryVerticalPadding();
    values.timeColumnWidth = style.durationColumnWidth(values.showsFromHome);
    // Depends on the button chosen above: without one the column collapses to 0 instead of keeping
    // the field's default width.
    values.buttonColumnWidth = values.button == Button::none ? 0 : style.actionColumnWidth();
    values.accessibilitySummary = entryAccessibilitySummary(entry, values.timeRange);
    return values;
}

QString liveDurationText(const StoredEntry &entry, const QDateTime &now, bool padded)
{
    return formatDuration(entry.elapsedSeconds(now), padded);
}

QString overlapLabelText(const DayOverlap &overlap)
{
    // From 10:00 to 11:30 is 5400 seconds, so 1.5 hours go to the formatter. A negative span is
    // raised to 0.
    const double seconds = std::max(0.0, double(overlap.start.msecsTo(overlap.end)) / 1000.0);
    return localizedText(QStringLiteral("overlap.label"), {formatHours(seconds / 3600)});
}

QString entryAccessibilitySummary(const StoredEntry &entry)
{
    return entryAccessibilitySummary(entry, entry.timeRangeText());
}

QString entryAccessibilitySummary(const StoredEntry &entry, const std::optional<QString> &timeRange)
{
    QStringList parts;
    // Absent and empty parts are skipped here, so the joined text has no stray commas.
    const auto add = [&parts](const std::optional<QString> &text) {
        if (text && !text->isEmpty())
            parts << *text;
    };
    // A running entry's range ends on a bare dash, which a screen reader reads as nothing.
    add(timeRange && entry.isRunning()
            ? localizedText(QStringLiteral("entry.accessibility.running_range"), {*timeRange})
            : timeRange);
    add(entry.displayTitle());
    if (const auto project = entry.project(); project && project->client())
        add(project->client()->name());
    add(entry.notes());
    return parts.join(QStringLiteral(", "));
}
