/*
 * Builds a square plus button, 28 on a side, whose symbol and focus ring follow the header's
 * foreground colour. The colour is not set in the constructor but from event(), on polish and on
 * each theme change, before the base class handles that event.
 */
#include "WeekDayAddButton.h"

#include "platform/LocalizedText.h"
#include "ui/theme/ThemeRoot.h"
#include "week/CalendarHeaderColors.h"

namespace {

constexpr int side = 28;

} // namespace

WeekDayAddButton::WeekDayAddButton(QWidget *parent) : ThemedButton(ThemedButtonStyle::plain(side / 2.0), parent)
{
    setSymbol(QStringLiteral("plus"));
    setToolTip(localizedText(QStringLiteral("menu.add_entry")));
    setFixedSize(side, side);
}

void WeekDayAddButton::applyHeaderInk()
{
    const Theme theme = themeOf(this);
    const QColor ink = headerForeground(theme, theme.scheme());
    // Starts from the current palette so that the other roles stay as they are.
    QPalette palette = this->palette();
    palette.setColor(QPalette::ButtonText, ink);
    setPalette(palette);
    setFocusColor(ButtonFocusColor::fixed(ink));
}

bool WeekDayAddButton::event(QEvent *event)
{
    // The palette a root hands down carries no header colours: set again whenever the theme is.
    if (event->type() == themeChangeEvent() || event->type() == QEvent::Polish)
        applyHeaderInk();
    return ThemedButton::event(event);
}
