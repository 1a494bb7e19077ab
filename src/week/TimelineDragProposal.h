#pragma once

#include <QList>

// Where a drag on the week timeline puts a block, in minutes of the day. The same rules serve
// entries and placeholders: snapping to `edges` (the other blocks' starts and ends on the target
// day) within the snap tolerance, else whole grid steps, inside the visible window lower…upper.
namespace TimelineDragProposal {

// The column under x (grid coordinates, the 52-point hour axis included), clamped to the first and last; -1
// without columns.
int columnAt(double x, double columnWidth, int columnCount);

// The start of a block of `length` minutes moved vertically by `dy` minutes: its start or end
// snapped to an edge, else rounded to the step once the move reaches 2 minutes (a sideways move
// keeps the time), then kept in the window (a block longer than the window ends at its end, or
// starts at 0).
double movedStart(double start, double length, double dy, const QList<double> &edges, double lower, double upper,
                  double ppm);

// The end of an entry whose grip moved by `dy` minutes: snapped to an edge after the start, else
// rounded to the step and at least one step long. Never past max(window end, current end) (nor
// 24:00), so recorded time outside the window is never cut.
double resizedEntryEnd(double start, double end, double dy, const QList<double> &edges, double upper, double ppm);
// The same for a placeholder, which also never ends less than a minute after its start.
double resizedPlaceholderEnd(double start, double end, double dy, const QList<double> &edges, double upper, double ppm);

// The grip's keys and accessibility steps: the end moved by `minutes` from the current end, at
// least 15 minutes (entries) or 1 minute (placeholders) after the start, under the same cap.
double adjustedEntryEnd(double start, double end, double minutes, double upper);
double adjustedPlaceholderEnd(double start, double end, double minutes, double upper);

} // namespace TimelineDragProposal
