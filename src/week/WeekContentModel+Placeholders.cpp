// Placeholders: moving them between times and days, stretching their ends, opening their editor.
#include "WeekContentModel.h"

#include "TimelineDragProposal.h"
#include "TimelineMinuteDate.h"
#include "core/AppModel.h"

// The counterpart of entryDragDraft for placeholders. The day comes from the placeholder itself,
// and days of unusual length are allowed, as no stored entry is being moved. An unknown id gives
// none.
std::optional<TimelineDraft> WeekContentModel::placeholderDragDraft(const QUuid &id, double gridX, double dy,
                                                                    bool resize, double columnWidth,
                                                                    const WeekGridGeometry::TimelineScale &scale) const
{
    const TimelinePlaceholder *placeholder = m_state.placeholder(id);
    if (!placeholder)
        return std::nullopt;
    const auto [s, e] = placeholder->selection;
    const double minutes = dy / scale.ppm();
    if (resize) {
        // The placeholder's own id is left out of the edges, so its end does not stick to where it
        // was.
        const double end = TimelineDragProposal::resizedPlaceholderEnd(
            s, e, minutes, snapEdges(placeholder->day, std::nullopt, id), scale.upper, scale.ppm());
        return TimelineDraft{std::nullopt, id, placeholder->day, {s, end}};
    }
    const QList<QDateTime> days = m_app.shownDays(selectedWeek());
    const int column = TimelineDragProposal::columnAt(gridX, columnWidth, int(days.size()));
    // A negative column keeps the placeholder on its own day instead of indexing outside the list.
    const QDateTime day = column >= 0 ? days[column] : placeholder->day;
    // The length is fixed before snapping: 540 to 600 moved to a start of 615 ends at 675.
    const double length = e - s;
    const double start = TimelineDragProposal::movedStart(s, length, minutes, snapEdges(day, std::nullopt, id),
                                                          scale.lower, scale.upper, scale.ppm());
    return TimelineDraft{std::nullopt, id, day, {start, start + length}};
}

// Closes the open popover on each movement, in the same change that shows the proposal, so
// listeners never see the editor beside a moving block.
void WeekContentModel::placeholderDragChanged(const QUuid &id, double gridX, double dy, bool resize, double columnWidth,
                                              const WeekGridGeometry::TimelineScale &scale)
{
    if (m_state.cancelledDrag())
        return;
    changeState([&] {
        m_state.closePopover();
        m_state.proposeDraft(placeholderDragDraft(id, gridX, dy, resize, columnWidth, scale));
    });
}

void WeekContentModel::placeholderDragEnded(const QUuid &id, double gridX, double dy, bool resize, double columnWidth,
                                            const WeekGridGeometry::TimelineScale &scale)
{
    // Computed before the change below, while the placeholder still has the times the drag began
    // with. A cancelled drag gives none and leaves them in place.
    const auto proposal =
        m_state.cancelledDrag() ? std::nullopt : placeholderDragDraft(id, gridX, dy, resize, columnWidth, scale);
    // New times and the end of the drag go through one changeState, so listeners get a single
    // editStateChanged with both already done.
    changeState([&] {
        if (proposal)
            m_state.updatePlaceholder(id, proposal->day, proposal->selection);
        (void)m_state.finishDrag();
    });
}

// Changes the end by a number of minutes up to the end of the visible hours, without a draft. An
// unknown id does nothing.
void WeekContentModel::adjustPlaceholderEnd(const QUuid &id, double minutes)
{
    const TimelinePlaceholder *placeholder = m_state.placeholder(id);
    if (!placeholder)
        return;
    // Copies: clang 14 cannot capture a structured binding.
    const double start = placeholder->selection.start;
    const double end =
        TimelineDragProposal::adjustedPlaceholderEnd(start, placeholder->selection.end, minutes, m_hours.end * 60.0);
    // Copied like the start: `placeholder` points into the state that updatePlaceholder is about
    // to change.
    const QDateTime day = placeholder->day;
    changeState([&] { m_state.updatePlaceholder(id, day, {start, end}); });
}

// Gives the end, the range it can reach and the end as a date. A whole day of minutes each way,
// 1440, finds the two limits through the function adjustPlaceholderEnd uses.
std::optional<WeekContentModel::AdjustableEnd> WeekContentModel::placeholderEnd(const QUuid &id) const
{
    const TimelinePlaceholder *placeholder = m_state.placeholder(id);
    if (!placeholder)
        return std::nullopt;
    const auto [s, e] = placeholder->selection;
    const double upper = m_hours.end * 60.0;
    return AdjustableEnd{e, TimelineDragProposal::adjustedPlaceholderEnd(s, e, -1440, upper),
                         TimelineDragProposal::adjustedPlaceholderEnd(s, e, 1440, upper),
                         dateForMinute(e, placeholder->day)};
}

void WeekContentModel::openPlaceholder(const QUuid &id)
{
    if (const TimelinePlaceholder *placeholder = m_state.placeholder(id)) {
        // Copied first, so that opening the popover does not work with a reference into the state
        // being changed.
        const QString popover = placeholder->popoverID();
        changeState([&] { m_state.openPopover(popover); });
    }
}

void WeekContentModel::removePlaceholder(const QUuid &id)
{
    // Since the list of placeholders differs afterwards, changeState also emits layoutChanged.
    changeState([&] { m_state.removePlaceholder(id); });
}
