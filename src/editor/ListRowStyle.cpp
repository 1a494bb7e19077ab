/*
 * Copies the list preferences into a plain value and maps its two enums to sizes, so a style keeps
 * its sizes until `of` is called again.
 */
#include "ListRowStyle.h"

#include "prefs/Preferences.h"

ListRowStyle ListRowStyle::of(const Preferences &prefs)
{
    ListRowStyle style;
    style.textSize = prefs.listTextSize();
    style.spacing = prefs.rowSpacing();
    style.compactRows = prefs.compactRows();
    style.showProjectColors = prefs.showProjectColors();
    style.showRelogButton = prefs.showRelogButton();
    style.wfhTracking = prefs.wfhTrackingEnabled();
    style.enableBreaks = prefs.enableBreaks();
    return style;
}

double ListRowStyle::textScale() const
{
    switch (textSize) {
    case ListTextSize::smaller:
        return 1.0;
    case ListTextSize::normal:
        return 1.05;
    case ListTextSize::larger:
        return 1.1;
    }
    // Reached only by a value outside the three enumerators, which then gets the normal scale; the
    // two functions below end the same way. With `larger`, the 30 point action column becomes 33.
    return 1.05;
}

double ListRowStyle::entryVerticalPadding() const
{
    switch (spacing) {
    case RowSpacing::tight:
        return 12;
    case RowSpacing::normal:
        return 15;
    case RowSpacing::loose:
        return 20;
    }
    return 15;
}

double ListRowStyle::frameVerticalInset() const
{
    switch (spacing) {
    case RowSpacing::tight:
        return 7;
    case RowSpacing::normal:
        return 9;
    case RowSpacing::loose:
        return 13;
    }
    return 9;
}
