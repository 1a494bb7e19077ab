/*
 * Maps the colour roles of the header, the summary and the sync symbol to concrete colours.
 * Nothing is cached: where a colour depends on the theme, it is read from the widget at the call,
 * so a caller that stores the result has to ask again after a theme change. In each switch one
 * role breaks out to the final return, which therefore also serves as the fallback.
 */
#include "ContentColors.h"

#include "core/GoalStatusColors.h"
#include "theme/AccentInk.h"
#include "theme/SemanticColors.h"
#include "ui/theme/ThemeRoot.h"

namespace ContentColors {

QColor header(const QWidget *widget)
{
    const Theme theme = themeOf(widget);
    const ColorScheme scheme = theme.scheme();
    switch (headerColorRole(theme.accentHeader, theme.native, scheme == ColorScheme::dark)) {
    case HeaderColorRole::onAccent:
        return inkOnAccent(theme);
    case HeaderColorRole::white:
        return Qt::white;
    case HeaderColorRole::primaryText:
        break;
    }
    return SemanticColors::of(scheme).label;
}

QColor summaryIcon(const QWidget *widget, SummaryIconColor role, const QColor &goalStatus)
{
    switch (role) {
    // The only role that uses the colour passed in; the others ignore it.
    case SummaryIconColor::goalStatus:
        return goalStatus;
    case SummaryIconColor::green:
        return GoalStatusColors::green();
    case SummaryIconColor::red:
        return GoalStatusColors::red();
    case SummaryIconColor::secondary:
        break;
    }
    return SemanticColors::of(themeOf(widget).scheme()).secondaryLabel;
}

QColor syncSymbol(const QWidget *widget, SyncSymbolStyle style)
{
    const Theme theme = themeOf(widget);
    const SemanticColors colors = SemanticColors::of(theme.scheme());
    switch (style) {
    case SyncSymbolStyle::secondary:
        return colors.secondaryLabel;
    case SyncSymbolStyle::primary:
        return colors.label;
    case SyncSymbolStyle::accent:
        // The accent is resolved for the current scheme, unlike the fixed orange and red.
        return theme.readableAccent(theme.scheme());
    case SyncSymbolStyle::orange:
        return GoalStatusColors::orange();
    case SyncSymbolStyle::red:
        break;
    }
    return GoalStatusColors::red();
}

} // namespace ContentColors
