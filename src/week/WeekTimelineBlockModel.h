#pragma once

#include "WeekTimelineItem.h"

#include <QColor>
#include <QString>
#include <optional>

// What one block of the week timeline says and how it is coloured, from its item at `now`; and
// which of its lines fit at a size. The texts are plain: tooltips and accessibility never read them
// as rich text.
struct WeekTimelineBlockModel {
    enum class Kind { runningEntry, stoppedEntry, breakInterval };

    Kind kind = Kind::stoppedEntry;
    QString title;
    QString clientName;
    QString subtitle;
    QString durationText;
    QString timeRange;
    // The overlap line of the summary; empty without an overlap.
    QString overlapText;
    // The project's colour while project colours are shown; none draws in the accent (or, for a
    // break, the secondary colour).
    std::optional<QColor> projectColor;
    // Every line that has text, one per line: the tooltip and the accessible name.
    QString summaryText;

    static WeekTimelineBlockModel make(const WeekTimelineItem &item, const QDateTime &now, bool showProjectColors);

    bool isEntry() const { return kind != Kind::breakInterval; }
    bool hasOverlap() const { return !overlapText.isEmpty(); }

    // Text needs 52 × 18 points; the subtitle 38 high, the time range 54; the client 211 wide.
    static bool showsText(double width, double height);
    static bool showsSubtitle(double height);
    static bool showsTimeRange(double height);
    bool showsClient(double width) const;
    static double horizontalPadding(double width);
    static double topPadding(double height);
};
