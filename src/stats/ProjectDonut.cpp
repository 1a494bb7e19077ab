/*
 * Turns a list of entries into donut slices with their texts and angles. The constructor does the
 * summing: it groups by project, sorts, totals the tracked seconds and only then appends the time
 * off, so the other methods just read the stored slices. Percentages and sector angles share one
 * denominator, tracked time plus time off.
 */
#include "ProjectDonut.h"

#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "platform/LocalizedText.h"
#include "text/UuidText.h"
#include "time/TimeTexts.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

const QString noProjectID = QStringLiteral("none");
const QString timeOffID = QStringLiteral("time-off");

} // namespace

ProjectDonut::ProjectDonut(const EntriesOnDays &entries, const QDateTime &now,
                           double timeOffSeconds, const QColor &secondary)
{
    // Maps a slice id to its position in m_slices; the positions hold only until the sort below,
    // after which the map is not used.
    QHash<QString, qsizetype> indexByID;
    for (const auto &entry : entries) {
        const auto project = entry->project();
        const QString id = project ? uuidUpper(project->id()) : noProjectID;
        auto found = indexByID.constFind(id);
        if (found == indexByID.cend()) {
            Slice slice;
            slice.id = id;
            slice.name = project ? project->name() : localizedText(QStringLiteral("stats.no_project"));
            slice.color = project ? project->displayColor().value_or(secondary) : secondary;
            // The size before the append is the index the new slice is about to get.
            found = indexByID.insert(id, m_slices.size());
            m_slices.append(slice);
        }
        m_slices[*found].seconds += entries.secondsOf(*entry, now);
    }
    std::stable_sort(m_slices.begin(), m_slices.end(),
                     [](const Slice &a, const Slice &b) { return a.seconds > b.seconds; });
    for (const Slice &slice : std::as_const(m_slices))
        m_tracked += slice.seconds;
    const double timeOff = std::max(timeOffSeconds, 0.0);
    if (timeOff > 0)
        m_slices.append(Slice{timeOffID, localizedText(QStringLiteral("stats.time_off")), withOpacity(secondary, 0.35),
                         timeOff});
    m_overall = m_tracked + timeOff;
}

QString ProjectDonut::trackedText() const
{
    return formatHours(std::max(m_tracked, 0.0) / 3600);
}

QString ProjectDonut::hoursText(const Slice &slice) const
{
    return formatHours(std::max(slice.seconds, 0.0) / 3600);
}

int ProjectDonut::percent(double seconds, double overall)
{
    // Each share is rounded alone, so the percentages need not add up to 100: three equal slices
    // give 33 each.
    return overall > 0 ? int(std::round(seconds / overall * 100)) : 0;
}

QString ProjectDonut::percentText(const Slice &slice) const
{
    return localizedText(QStringLiteral("stats.percent"), {QString::number(percent(slice.seconds, m_overall))});
}

QList<ProjectDonut::Sector> ProjectDonut::sectors() const
{
    QList<Sector> result;
    if (m_overall <= 0)
        return result;
    // QPainter counts counter-clockwise from three o'clock; the ring runs clockwise from twelve.
    double start = 90;
    for (const Slice &slice : m_slices) {
        // With 3 of 4 hours, the first span is 270 degrees: its sector is 90 with span -270, and
        // the next one starts at -180.
        const double span = std::max(slice.seconds, 0.0) / m_overall * 360;
        if (span > 0)
            result.append(Sector{start, -span});
        start -= span;
    }
    return result;
}

QString ProjectDonut::accessibleDescription() const
{
    QStringList parts;
    for (const Slice &slice : m_slices)
        parts << localizedText(QStringLiteral("stats.slice_description"),
                               {slice.name, hoursText(slice), percentText(slice)});
    return parts.join(QStringLiteral("; "));
}
