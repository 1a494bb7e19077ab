/*
 * Works out the tab bar's measures, which tab is marked and how the mark is filled and moves, from
 * plain values and without keeping state.
 */
#include "GlassTabBarRules.h"

#include "GlassSurface.h"
#include "SemanticColors.h"

#include <algorithm>

QSizeF GlassTabBarRules::tabSize(const QSizeF &titleSize)
{
    // A title 60 by 16 gives a tab 80 by 53; one 20 wide would give 40, so the minimum of 48
    // holds.
    const double labelWidth = std::max(titleSize.width(), symbolSize);
    const double width = std::max(labelWidth + 2 * tabHorizontalPadding, minimumTabWidth);
    const double height = symbolFrameHeight + symbolTitleSpacing + titleSize.height() + 2 * tabVerticalPadding;
    return {width, height};
}

std::optional<int> GlassTabBarRules::indicatorIndex(const QList<GlassTabBarItem> &tabs, const QString &selection)
{
    // With duplicate ids the first tab wins.
    for (qsizetype index = 0; index < tabs.size(); ++index) {
        if (tabs.at(index).id == selection)
            return int(index);
    }
    return std::nullopt;
}

bool GlassTabBarRules::indicatorSlides(bool hadIndicator, bool generationChanged, bool reducesMotion)
{
    return hadIndicator && !generationChanged && !reducesMotion;
}

QColor GlassTabBarRules::indicatorFill(const Theme &theme, ColorScheme scheme)
{
    if (!theme.glassEffectsEnabled)
        return SemanticColors::of(scheme).controlBackground;
    // A native theme gets the control background here too, since resolve gives it a plain fill.
    return GlassSurface::resolve(theme, scheme, std::nullopt).fill;
}
