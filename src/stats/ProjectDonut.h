#pragma once

#include "EntriesOnDays.h"
#include "text/ColorHelpers.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

class StoredEntry;

// How a day's or a week's tracked time divides among projects: one slice per project (entries
// without one share the slice "none"), largest first, then the time off. Slices of equal seconds
// keep no defined order; a project whose entries add up to 0 keeps its slice.
class ProjectDonut
{
public:
    struct Slice {
        // The project's upper-case UUID, "none" or "time-off".
        QString id;
        QString name;
        QColor color;
        double seconds = 0;
    };

    // One sector of the ring, in degrees counter-clockwise from three o'clock as QPainter counts.
    struct Sector {
        double startDegrees = 0;
        double spanDegrees = 0;
    };

    static constexpr double chartSide = 150;
    static constexpr double innerRadiusRatio = 0.62;
    // Between neighbouring sectors, along the ring.
    static constexpr double sectorGap = 1.5;
    static constexpr double sectorCornerRadius = 3;

    // `secondary` is the colour of the slice without project; time off wears it at 0.35.
    ProjectDonut(const EntriesOnDays &entries, const QDateTime &now,
                 double timeOffSeconds, const QColor &secondary);

    // Project slices then, when there is time off, its slice.
    const QList<Slice> &slices() const { return m_slices; }
    double trackedSeconds() const { return m_tracked; }
    double overallSeconds() const { return m_overall; }
    // "4:00", negative as 0.
    QString trackedText() const;
    QString hoursText(const Slice &slice) const;
    QString percentText(const Slice &slice) const;
    static int percent(double seconds, double overall);
    // Sectors in slice order, clockwise from twelve o'clock, proportional to the seconds; none
    // for slices without seconds.
    QList<Sector> sectors() const;
    // "Project, 3:00, 38 %; …" for the chart's accessible description.
    QString accessibleDescription() const;

private:
    QList<Slice> m_slices;
    double m_tracked = 0;
    double m_overall = 0;
};
