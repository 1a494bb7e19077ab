#pragma once

#include "prefs/ListTextSize.h"
#include "prefs/RowSpacing.h"

class Preferences;

// The preferences that shape the rows of a day's list, read once per build of the list, with the
// sizes that follow from them. Entry, break and gap rows share the text scale and the columns.
struct ListRowStyle {
    static constexpr double horizontalInset = 12;
    // The primary colour's opacity behind a row under the pointer.
    static constexpr double hoverOpacity = 0.035;

    ListTextSize textSize = ListTextSize::normal;
    RowSpacing spacing = RowSpacing::normal;
    bool compactRows = false;
    bool showProjectColors = true;
    bool showRelogButton = true;
    bool wfhTracking = true;
    bool enableBreaks = true;

    static ListRowStyle of(const Preferences &prefs);

    // 1.0, 1.05 or 1.1 by the list text size.
    double textScale() const;
    // The trailing button column of every row.
    double actionColumnWidth() const { return 30 * textScale(); }
    // The duration column, wider when a marker (from home, local only) stands before the time.
    double durationColumnWidth(bool withMarker) const { return (withMarker ? 71 : 52) * textScale(); }
    // Above and below an entry row's content.
    double entryVerticalPadding() const;
    // Above and below a gap or break row's content.
    double frameVerticalInset() const;

    bool operator==(const ListRowStyle &) const = default;
};
