/*
 * Turns a timeline item into finished texts and tells by size which of them a block has room for.
 * The item's row decides whether the entry or the break path fills the texts; duration, overlap
 * and summary are then worked out the same way for both. The size checks don't build on each
 * other: a block 20 wide and 60 high passes showsSubtitle and showsTimeRange but fails showsText,
 * so a caller has to ask showsText as well.
 */
#include "WeekTimelineBlockModel.h"

#include "model/BreakKind.h"
#include "model/StoredBreak.h"
#include "model/StoredClient.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/LocalizedText.h"
#include "time/TimeTexts.h"

#include <QStringList>
#include <algorithm>

namespace {

constexpr double textMinimumWidth = 52;
constexpr double textMinimumHeight = 18;
constexpr double subtitleMinimumHeight = 38;
constexpr double timeRangeMinimumHeight = 54;
constexpr double clientMinimumWidth = 210;
constexpr double topPaddingMinimumHeight = 24;

QString nonEmpty(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

} // namespace

WeekTimelineBlockModel WeekTimelineBlockModel::make(const WeekTimelineItem &item, const QDateTime &now,
                                                    bool showProjectColors)
{
    WeekTimelineBlockModel block;
    double seconds = 0;
    // What is not an entry is taken for a break and dereferenced without a check, so the item must
    // hold one of the two. WeekTimelineItem::make keeps to this by giving no item for a gap.
    if (const auto &entry = item.row.storedEntry()) {
        block.kind = entry->isRunning() ? Kind::runningEntry : Kind::stoppedEntry;
        const auto project = entry->project();
        block.title = project ? project->name() : localizedText(QStringLiteral("entry.generic_name"));
        if (project && project->client())
            block.clientName = project->client()->name();
        if (project && showProjectColors)
            block.projectColor = project->displayColor();
        QStringList parts;
        if (const auto task = entry->task(); task && !task->name().isEmpty())
            parts.append(task->name());
        if (const QString notes = nonEmpty(entry->notes()); !notes.isEmpty())
            parts.append(notes);
        block.subtitle = parts.join(QStringLiteral(" \u00B7 "));
        seconds = entry->elapsedSeconds(now);
        // A running entry's item ends at now, which is no real end, so the range is given none and
        // stays open.
        block.timeRange = timeRangeText(item.start, entry->isRunning() ? std::nullopt : std::optional(item.end));
    } else {
        const StoredBreak &breakRecord = *item.row.storedBreak();
        block.kind = Kind::breakInterval;
        block.title = ::title(breakRecord.kind());
        block.subtitle = nonEmpty(breakRecord.notes());
        seconds = double(item.start.secsTo(item.end));
        block.timeRange = timeRangeText(item.start, item.end);
    }
    // A negative length is shown as zero; 5400 seconds become 1.5 hours.
    block.durationText = formatHours(std::max(seconds, 0.0) / 3600);
    // The text is set even when the overlap's length comes to 0, because hasOverlap goes by
    // whether it is empty.
    if (const auto &overlap = item.row.overlap()) {
        const double length = std::max(double(overlap->start.secsTo(overlap->end)), 0.0);
        block.overlapText = localizedText(QStringLiteral("overlap.label"), {formatHours(length / 3600)});
    }
    // A running block shows its range open ("09:00 –"); said aloud, it runs until now.
    const QString spokenRange =
        block.kind == Kind::runningEntry
            ? localizedText(QStringLiteral("entry.accessibility.running_range"), {block.timeRange})
            : block.timeRange;
    // Gathered last, since it reads the texts set above; empty ones are skipped so that the
    // summary has no blank lines.
    QStringList lines;
    for (const QString &line :
         {block.title, block.clientName, block.subtitle, spokenRange, block.durationText, block.overlapText}) {
        if (!line.isEmpty())
            lines.append(line);
    }
    block.summaryText = lines.join(QLatin1Char('\n'));
    return block;
}

bool WeekTimelineBlockModel::showsText(double width, double height)
{
    return height >= textMinimumHeight && width >= textMinimumWidth;
}

bool WeekTimelineBlockModel::showsSubtitle(double height)
{
    return height >= subtitleMinimumHeight;
}

bool WeekTimelineBlockModel::showsTimeRange(double height)
{
    return height >= timeRangeMinimumHeight;
}

bool WeekTimelineBlockModel::showsClient(double width) const
{
    // Unlike the other limits this one is exclusive: a width of exactly 210 shows no client.
    return width > clientMinimumWidth && !clientName.isEmpty();
}

double WeekTimelineBlockModel::horizontalPadding(double width)
{
    // Below the width at which text appears there is nothing to inset.
    return width >= textMinimumWidth ? 7 : 0;
}

double WeekTimelineBlockModel::topPadding(double height)
{
    // A block 20 high is tall enough for text but gets no top padding; from 24 on it gets 5.
    return height >= topPaddingMinimumHeight ? 5 : 0;
}
