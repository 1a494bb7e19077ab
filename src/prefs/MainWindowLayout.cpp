/*
 * Keeps the window frames and the week column width in memory, filled from the defaults store by
 * the constructor and written back by the setters. Week and month share a frame by holding the
 * same rectangle under two keys.
 */
#include "MainWindowLayout.h"

#include "AppDefaults.h"

#include <cmath>

namespace {

const QString dayKeyName = QStringLiteral("day");
const QString weekKeyName = QStringLiteral("week");
const QString monthKeyName = QStringLiteral("month");

} // namespace

MainWindowLayout::MainWindowLayout(QObject *parent) : MainWindowLayout(appDefaults(), parent) {}

MainWindowLayout::MainWindowLayout(Defaults &defaults, QObject *parent) : QObject(parent), m_defaults(defaults)
{
    m_frames = readDefaultsJSON<MainWindowFrames>(framesKey, m_defaults).value_or(MainWindowFrames{});
    const double width = m_defaults.doubleValue(weekColumnWidthKey).value_or(0);
    // The 0 that stands in for a missing width fails this test too, so the member stays empty.
    if (std::isfinite(width) && width > 0)
        m_requestedWeekColumnWidth = width;
}

std::optional<QRectF> MainWindowLayout::frame(MainWindowViewMode mode) const
{
    std::optional<QRectF> found;
    const auto &byKey = m_frames.byKey;
    if (mode == MainWindowViewMode::day) {
        if (byKey.contains(dayKeyName))
            found = byKey.value(dayKeyName);
    } else if (byKey.contains(weekKeyName)) {
        // The month key is read only when no week key exists; a week frame that proves invalid
        // gives nullopt, not the month's frame.
        found = byKey.value(weekKeyName);
    } else if (byKey.contains(monthKeyName)) {
        found = byKey.value(monthKeyName);
    }
    // Needed although setFrame checks as well, because decoding lets sizes of 0 or less through.
    if (!found || !MainWindowFrames::isValidFrame(*found))
        return std::nullopt;
    return found;
}

void MainWindowLayout::setFrame(MainWindowViewMode mode, const QRectF &rect)
{
    if (!MainWindowFrames::isValidFrame(rect))
        return;
    if (mode == MainWindowViewMode::day) {
        m_frames.byKey.insert(dayKeyName, rect);
    } else {
        m_frames.byKey.insert(weekKeyName, rect);
        m_frames.byKey.insert(monthKeyName, rect);
    }
    writeDefaultsJSON<MainWindowFrames>(framesKey, m_frames, m_defaults);
}

void MainWindowLayout::setRequestedWeekColumnWidth(std::optional<double> width)
{
    // Compared before the assignment, since afterwards the two would be equal and no change would
    // be noticed.
    const bool changed = width != m_requestedWeekColumnWidth;
    m_requestedWeekColumnWidth = width;
    if (width)
        m_defaults.setValue(weekColumnWidthKey, *width);
    else
        m_defaults.remove(weekColumnWidthKey);
    if (changed)
        emit requestedWeekColumnWidthChanged();
}
