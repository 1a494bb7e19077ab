// Entries on the week timeline: which may be dragged, the move and resize previews, the grip's
// keys, the commit and opening an entry's editor.
#include "WeekContentModel.h"

#include "TimelineDragProposal.h"
#include "TimelineMinuteDate.h"
#include "core/AppModel.h"
#include "model/StoredEntry.h"
#include "time/LocalCalendar.h"

namespace {

constexpr qint64 secondsPerDay = 86400;

// Days with a daylight-saving change are never the source or the target of a move.
bool lastsFullDay(const QDateTime &day)
{
    // A day that loses an hour has 82800 seconds and one that gains an hour 90000; both fail the
    // test, as does a day without an interval.
    const auto interval = LocalCalendar::dayInterval(day);
    return interval && interval->start.secsTo(interval->end) == secondsPerDay;
}

// An entry's start in its own day and its end within the column's `day`, in minutes; none while
// it runs or has no start.
std::optional<WeekTimelineSelection> startAndEnd(const StoredEntry &entry, const QDateTime &day)
{
    if (!entry.startedAt() || !entry.endedAt())
        return std::nullopt;
    return WeekTimelineSelection{weekTimelineMinute(*entry.startedAt(), *entry.startedAt()),
                                 weekTimelineMinute(*entry.endedAt(), day)};
}

} // namespace

// Needs a finished entry with a project that may be edited, and a block within one local date. A
// block from 22:00 to midnight ends on the next date and so cannot be moved.
bool WeekContentModel::isMovable(const WeekTimelineItem &item) const
{
    const auto &entry = item.row.storedEntry();
    if (!entry || entry->isRunning() || !entry->project() || !entriesWritable() || !m_app.isEntryEditable(*entry))
        return false;
    // On a 25-hour day two times of the same date can be 24 hours or more apart, which the second
    // test rules out.
    return LocalCalendar::localDate(item.start) == LocalCalendar::localDate(item.end)
           && item.start.secsTo(item.end) < secondsPerDay;
}

// Turns a drag into a proposed time without changing the entry. A resize keeps day and start and
// moves the end; a move keeps the length and may change the day. None comes back when the entry is
// gone, still runs or has no start, or when a move touches a day of unusual length.
std::optional<TimelineDraft> WeekContentModel::entryDragDraft(const QUuid &entryID, const QDateTime &day, double gridX,
                                                              double dy, bool resize, double columnWidth,
                                                              const WeekGridGeometry::TimelineScale &scale) const
{
    const auto entry = entryByID(entryID);
    if (!entry)
        return std::nullopt;
    const auto start = entry->startedAt();
    const auto end = entry->endedAt();
    if (!start || !end)
        return std::nullopt;
    // Points become minutes: 45 points at 1.5 points per minute are 30 minutes, negative when
    // dragged upwards.
    const double minutes = dy / scale.ppm();
    const double s = weekTimelineMinute(*start, *start);
    if (resize) {
        // The end is measured from the column's day, not from its own date, so an end after
        // midnight counts past 1440 instead of starting again at 0.
        const double e = weekTimelineMinute(*end, day);
        const double newEnd = TimelineDragProposal::resizedEntryEnd(
            s, e, minutes, snapEdges(day, entryID, std::nullopt), scale.upper, scale.ppm());
        return TimelineDraft{entryID, std::nullopt, day, {s, newEnd}};
    }
    const QList<QDateTime> days = m_app.shownDays(selectedWeek());
    // Without this the column found below would index an empty list.
    if (days.isEmpty())
        return std::nullopt;
    const QDateTime target = days[TimelineDragProposal::columnAt(gridX, columnWidth, int(days.size()))];
    if (!lastsFullDay(day) || !lastsFullDay(target))
        return std::nullopt;
    // Taken from the two times themselves, so the length survives the move unrounded: 09:00 to
    // 10:30 is 5400 seconds, or 90 minutes.
    const double length = double(start->secsTo(*end)) / 60;
    // The edges come from the target day, not from the day the drag began on.
    const double newStart = TimelineDragProposal::movedStart(
        s, length, minutes, snapEdges(target, entryID, std::nullopt), scale.lower, scale.upper, scale.ppm());
    return TimelineDraft{entryID, std::nullopt, target, {newStart, newStart + length}};
}

// Shows the proposal and leaves the entry as it is. A drag that allows no proposal passes none on,
// which replaces the one before.
void WeekContentModel::entryDragChanged(const QUuid &entryID, const QDateTime &day, double gridX, double dy,
                                        bool resize, double columnWidth, const WeekGridGeometry::TimelineScale &scale)
{
    if (m_state.cancelledDrag())
        return;
    changeState([&] { m_state.proposeDraft(entryDragDraft(entryID, day, gridX, dy, resize, columnWidth, scale)); });
}

// Computes the draft afresh from the last position instead of reading the previewed one. The drag
// is finished in the state before the entry is written, and a cancelled drag writes nothing.
void WeekContentModel::entryDragEnded(const QUuid &entryID, const QDateTime &day, double gridX, double dy, bool resize,
                                      double columnWidth, const WeekGridGeometry::TimelineScale &scale)
{
    const auto draft =
        m_state.cancelledDrag() ? std::nullopt : entryDragDraft(entryID, day, gridX, dy, resize, columnWidth, scale);
    changeState([this] { (void)m_state.finishDrag(); });
    if (draft)
        commitEntryDraft(*draft);
}

// Moves the end by a number of minutes without a drag and commits at once. The limit is the end of
// the visible hours, so 18 hours gives 1080 minutes.
void WeekContentModel::adjustEntryEnd(const QUuid &entryID, const QDateTime &day, double minutes)
{
    const auto entry = entryByID(entryID);
    const auto span = entry ? startAndEnd(*entry, day) : std::nullopt;
    if (!span)
        return;
    const double end = TimelineDragProposal::adjustedEntryEnd(span->start, span->end, minutes, m_hours.end * 60.0);
    commitEntryDraft(TimelineDraft{entryID, std::nullopt, day, {span->start, end}});
}

// Reports the end with the lowest and highest value it can reach, found through the same function
// adjustEntryEnd uses, so the range and the steps follow one rule.
std::optional<WeekContentModel::AdjustableEnd> WeekContentModel::entryEnd(const QUuid &entryID,
                                                                          const QDateTime &day) const
{
    const auto entry = entryByID(entryID);
    const auto span = entry ? startAndEnd(*entry, day) : std::nullopt;
    if (!span)
        return std::nullopt;
    const double upper = m_hours.end * 60.0;
    // As far as steps one way go: a whole day of them reaches the limit.
    return AdjustableEnd{span->end, TimelineDragProposal::adjustedEntryEnd(span->start, span->end, -1440, upper),
                         TimelineDragProposal::adjustedEntryEnd(span->start, span->end, 1440, upper),
                         *entry->endedAt()};
}

void WeekContentModel::commitEntryDraft(const TimelineDraft &draft)
{
    // The entry is looked up again by its id, since it may have gone after the draft was made.
    // Drafts without an entry id stop here too.
    const auto entry = draft.entryID ? entryByID(*draft.entryID) : nullptr;
    if (!entry || !entry->project())
        return;
    // The minutes are counted from the draft's day, which after a move is the target column; that
    // same day is passed to updateEntry below.
    const QDateTime start = dateForMinute(draft.selection.start, draft.day);
    const QDateTime end = dateForMinute(draft.selection.end, draft.day);
    // A drag that ends where it began writes nothing and leaves the selected day alone.
    if (entry->startedAt() == start && entry->endedAt() == end)
        return;
    (void)m_app.updateEntry(entry, entry->project(), entry->task(), entry->notes(), draft.day, start, end,
                            entry->fromHome());
    m_app.selectDay(draft.day);
}

void WeekContentModel::openRow(const WeekTimelineItem &item, const QDateTime &day)
{
    // Comes before the popover is opened: selecting a day in another week resets transient editing
    // and would close it again. A break just selects its day.
    m_app.selectDay(day);
    if (item.isEntry()) {
        const QString id = item.id();
        changeState([&] { m_state.openPopover(id); });
    }
}

void WeekContentModel::popoverDidClose(const QString &id)
{
    changeState([&] { (void)m_state.popoverDidClose(id); });
}
