/*
 * Computes the look of the sample tray item from its arguments, without stored animation state:
 * the dot's size follows from the clock time and the two motion flags, and the sample text and its
 * size from the chosen preferences.
 */
#include "OnboardingMenuBarMock.h"

#include "time/AppClock.h"

#include <QTimeZone>
#include <cmath>
#include <numbers>

bool OnboardingMenuBarMock::timerMayRun(bool pulseWhenRunning, bool reducesMotion)
{
    return pulseWhenRunning && !reducesMotion;
}

double OnboardingMenuBarMock::dotDiameter(double seconds, bool pulseWhenRunning, bool reducesMotion)
{
    if (!timerMayRun(pulseWhenRunning, reducesMotion))
        return restingDotDiameter;
    // The size swings between 4.3 and 6.7 over one period: at 0 s it is 5.5, at 0.75 s the sine is
    // 1 and gives 6.7, at 2.25 s it gives 4.3.
    return 5.5 + 1.2 * std::sin(2.0 * std::numbers::pi * seconds / pulsePeriodSeconds);
}

double OnboardingMenuBarMock::dotDiameterNow(bool pulseWhenRunning, bool reducesMotion)
{
    return dotDiameter(secondsSinceReferenceDate(AppClock::now()), pulseWhenRunning, reducesMotion);
}

double OnboardingMenuBarMock::secondsSinceReferenceDate(const QDateTime &instant)
{
    // Built once and fixed to UTC, so the pulse's phase does not depend on the local time zone.
    // Instants before the reference give negative seconds, which the sine accepts.
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return double(reference.msecsTo(instant)) / 1000.0;
}

bool OnboardingMenuBarMock::pulseToggleShownOn(bool pulseWhenRunning, bool reducesMotion)
{
    return pulseWhenRunning && !reducesMotion;
}

std::optional<QString> OnboardingMenuBarMock::sampleTimeText(MenuBarTimeDisplay display)
{
    switch (display) {
    case MenuBarTimeDisplay::none:
        return std::nullopt;
    case MenuBarTimeDisplay::total:
        return QStringLiteral("5:42");
    case MenuBarTimeDisplay::currentActivity:
        return QStringLiteral("0:32");
    }
    return std::nullopt;
}

double OnboardingMenuBarMock::timeTextPointSize(MenuBarTextSize size)
{
    switch (size) {
    case MenuBarTextSize::small:
        return 12.5;
    case MenuBarTextSize::normal:
        return 14.0;
    case MenuBarTextSize::large:
        return 15.5;
    }
    return 14.0;
}
