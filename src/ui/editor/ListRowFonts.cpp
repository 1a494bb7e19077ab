#include "ListRowFonts.h"

#include "ui/theme/ThemeRoot.h"

ListRowFonts ListRowFonts::of(const QWidget *widget)
{
    return {themeFont(widget, TextStyle::caption),
            themeFont(widget, TextStyle::caption, FontWeight::semibold),
            themeFont(widget, TextStyle::callout),
            themeFont(widget, TextStyle::callout, FontWeight::semibold),
            themeFont(widget, TextStyle::callout, FontWeight::bold),
            themeFont(widget, TextStyle::callout, FontWeight::bold, true),
            themeFont(widget, TextStyle::callout, std::nullopt, true)};
}
