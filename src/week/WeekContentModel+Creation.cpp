// Creation on the week timeline: what takes room on a day, the hover slot, the creation drag and
// the first free slot, all ending in a placeholder.
#include "WeekContentModel.h"

#include "TimelineSlotSnapping.h"
#include "core/AppModel.h"
#include "model/StoredBreak.h"
#include "model/StoredEntry.h"
#include "prefs/Preferences.h"
#include "time/LocalCalendar.h"

namespace {

// Compares local calendar dates, so any two times of one day match.
bool sameDay(const QDateTime &a, const QDateTime &b)
{
    return LocalCalendar::localDate(a) == LocalCalendar::localDate(b);
}

} // namespace

// Collects what a new slot must not cover: entries, breaks and placeholders, as minutes counted
// from `day`. The list comes in that order, neither sorted by time nor merged.
QList<TimelineInterval> WeekContentModel::occupiedIntervals(const QDateTime &day) const
{
    const WeekData data = m_app.weekData(selectedWeek());
    QList<TimelineInterval> occupied;
    for (const auto &entry : data.entriesOn(day)) {
        const auto start = entry->startedAt();
        if (!start)
            continue;
        // A running entry takes room up to the current time, so the free stretch after it shrinks
        // as the clock moves on.
        const QDateTime end = entry->endedAt().value_or(m_app.now());
        occupied.append({weekTimelineMinute(*start, day), weekTimelineMinute(end, day)});
    }
    // With breaks turned off they block nothing here and give no edges in snapEdges; the two must
    // agree.
    if (m_app.prefs().enableBreaks()) {
        for (const auto &breakRecord : data.breaksOn(day))
            occupied.append(
                {weekTimelineMinute(breakRecord->startedAt(), day), weekTimelineMinute(breakRecord->endedAt(), day)});
    }
    // The state keeps the placeholders of different days in one list, hence the test of the day.
    for (const TimelinePlaceholder &placeholder : m_state.placeholders()) {
        if (sameDay(placeholder.day, day))
            occupied.append({placeholder.selection.start, placeholder.selection.end});
    }
    return occupied;
}

// The minutes a dragged block may snap to. The block itself is left out through one of the two
// ids, or it would stick to the place it is being dragged from.
QList<double> WeekContentModel::snapEdges(const QDateTime &day, const std::optional<QUuid> &excludingEntry,
                                          const std::optional<QUuid> &excludingPlaceholder) const
{
    const WeekData data = m_app.weekData(selectedWeek());
    QList<double> edges;
    for (const auto &entry : data.entriesOn(day)) {
        // An id never equals an empty optional, so passing none leaves nothing out. The
        // placeholder test below relies on the same rule.
        if (entry->id() == excludingEntry)
            continue;
        if (const auto start = entry->startedAt())
            edges.append(weekTimelineMinute(*start, day));
        // A running entry has no end and gives just its start as an edge, while occupiedIntervals
        // closes it at the current time.
        if (const auto end = entry->endedAt())
            edges.append(weekTimelineMinute(*end, day));
    }
    if (m_app.prefs().enableBreaks()) {
        for (const auto &breakRecord : data.breaksOn(day)) {
            edges.append(weekTimelineMinute(breakRecord->startedAt(), day));
            edges.append(weekTimelineMinute(breakRecord->endedAt(), day));
        }
    }
    for (const TimelinePlaceholder &placeholder : m_state.placeholders()) {
        if (placeholder.id != excludingPlaceholder && sameDay(placeholder.day, day))
            edges.append({placeholder.selection.start, placeholder.selection.end});
    }
    return edges;
}

// Previews the slot a press at `y` would reserve. No `y`, meaning no pointer over the column,
// clears the preview, as does a position where nothing fits.
void WeekContentModel::updateHoverSlot(const QDateTime &day, std::optional<double> y,
                                       const WeekGridGeometry::TimelineScale &scale)
{
    std::optional<TimelineDraft> slot;
    // The preview gives way to a draft in progress and to an open popover.
    if (y && entriesWritable() && !m_state.draft() && !m_state.popoverID()) {
        if (const auto placed =
                placeCreationSlot(occupiedIntervals(day), scale.minuteAt(*y), scale.lower, scale.upper, scale.ppm()))
            slot = TimelineDraft{std::nullopt, std::nullopt, day, placed->slot};
    }
    // changeState emits editStateChanged on every call, so pointer moves within the same slot are
    // stopped here.
    if (slot != m_state.hoverSlot())
        changeState([&] { m_state.setHoverSlot(slot); });
}

// Works from the press each time: `dy` is the whole distance since the press, not the last
// movement, so nothing adds up between calls. Both ids stay empty because the draft belongs to no
// entry or placeholder yet.
std::optional<TimelineDraft> WeekContentModel::creationDraft(const QDateTime &day, double pressY, double dy,
                                                             const WeekGridGeometry::TimelineScale &scale) const
{
    if (!entriesWritable())
        return std::nullopt;
    const auto placed =
        placeCreationSlot(occupiedIntervals(day), scale.minuteAt(pressY), scale.lower, scale.upper, scale.ppm());
    if (!placed)
        return std::nullopt;
    return TimelineDraft{std::nullopt, std::nullopt, day, extendCreationSlot(*placed, dy, scale.ppm())};
}

// Ignores further movement once the drag is cancelled, so the draft does not come back while the
// button is still held.
void WeekContentModel::creationDragChanged(const QDateTime &day, double pressY, double dy,
                                           const WeekGridGeometry::TimelineScale &scale)
{
    if (!entriesWritable() || m_state.cancelledDrag())
        return;
    changeState([&] {
        // The hover slot goes in the same change that proposes the draft, so listeners hear of
        // both at once.
        m_state.setHoverSlot(std::nullopt);
        m_state.proposeDraft(creationDraft(day, pressY, dy, scale));
    });
}

void WeekContentModel::creationDragEnded(const QDateTime &day, double pressY, double dy,
                                         const WeekGridGeometry::TimelineScale &scale)
{
    // The draft is worked out from the final position, and the cancel flag read, before finishDrag
    // touches the state. The placeholder is added after the drag has ended.
    const auto draft =
        entriesWritable() && !m_state.cancelledDrag() ? creationDraft(day, pressY, dy, scale) : std::nullopt;
    changeState([this] { (void)m_state.finishDrag(); });
    if (draft)
        addPlaceholder(*draft);
}

// Puts a one-step placeholder into the first place that has room, trying the visible hours from
// the top. If no probe succeeds, nothing changes.
void WeekContentModel::placeDraftInFreeSlot(const QDateTime &day, const WeekGridGeometry::TimelineScale &scale)
{
    if (!entriesWritable() || scale.upper <= scale.lower)
        return;
    const double step = timelineGridStep(scale.ppm());
    // With a window from 480 to 1080 and a step of 15 the probes are 480, 495 and so on up to
    // 1065. Each is multiplied out from `lower`, so no rounding error builds up.
    for (int i = 0; scale.lower + i * step < scale.upper; ++i) {
        const double candidate = scale.lower + i * step;
        if (const auto placed =
                placeCreationSlot(occupiedIntervals(day), candidate, scale.lower, scale.upper, scale.ppm())) {
            // Takes the placed slot and not the probe, as snapping and clamping may have moved the
            // start.
            addPlaceholder(TimelineDraft{std::nullopt, std::nullopt, day, placed->slot});
            return;
        }
    }
}

void WeekContentModel::addPlaceholder(const TimelineDraft &draft)
{
    if (!entriesWritable())
        return;
    // The day is selected before the state changes: a move to another week makes
    // selectedDateDidChange reset transient editing, which should not follow the new placeholder.
    m_app.selectDay(draft.day);
    changeState([&] { (void)m_state.addPlaceholder(draft); });
}

// Returns whether there was a draft to cancel. Without one the state is left alone and no signal
// is sent.
bool WeekContentModel::cancelDraft()
{
    if (!m_state.draft())
        return false;
    changeState([this] { (void)m_state.cancelDraft(); });
    return true;
}
