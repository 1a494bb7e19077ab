/*
 * Keeps the last measured and the last reported values apart: the measure methods compare with the
 * former, the report methods with the latter, and neither changes the other's.
 */
#include "WindowChromeMetrics.h"

#include <cmath>

namespace {

bool measureNew(std::optional<double> &measured, double value)
{
    // An empty optional equals no number, so the first measurement is new even when it is 0.
    if (measured == value)
        return false;
    measured = value;
    return true;
}

} // namespace

bool WindowChromeMetrics::measureTopInset(double inset)
{
    return measureNew(m_measuredTopInset, inset);
}

bool WindowChromeMetrics::measureScreenWidth(double width)
{
    return measureNew(m_measuredScreenWidth, width);
}

bool WindowChromeMetrics::reportTopInset(double inset)
{
    // Compared with the last accepted inset, so small steps add up: after 28, 28.25 is refused but
    // 28.5 is taken.
    if (std::abs(inset - m_topInset) < insetThreshold)
        return false;
    m_topInset = inset;
    return true;
}

bool WindowChromeMetrics::reportScreenWidth(double width)
{
    if (width == m_visibleScreenWidth)
        return false;
    m_visibleScreenWidth = width;
    return true;
}
