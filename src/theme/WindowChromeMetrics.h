#pragma once

#include <optional>

// The two measures a window-metrics reader keeps for its owner: the content's top inset under the
// title bar and the usable width of the window's screen. A measure is reported once per new value;
// a report changes what the owner sees only when the inset moved by half a pixel or more, or the
// width by any amount.
class WindowChromeMetrics
{
public:
    static constexpr double insetThreshold = 0.5;

    // Each gives whether the measured value is new and is to be reported.
    bool measureTopInset(double inset);
    bool measureScreenWidth(double width);
    // Each gives whether the owner's value changed.
    bool reportTopInset(double inset);
    bool reportScreenWidth(double width);

    double topInset() const { return m_topInset; }
    double visibleScreenWidth() const { return m_visibleScreenWidth; }

private:
    std::optional<double> m_measuredTopInset;
    std::optional<double> m_measuredScreenWidth;
    double m_topInset = 0;
    double m_visibleScreenWidth = 0;
};
