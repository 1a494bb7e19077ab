#pragma once

#include "prefs/MenuBarTextSize.h"
#include "prefs/MenuBarTimeDisplay.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>

// The menu-bar step's mock of the tray item: its pulsing dot, when its timer may run, and the
// sample time text. The pulse toggle shows off, disabled, while the system reduces motion.
class OnboardingMenuBarMock
{
public:
    static constexpr std::chrono::milliseconds minimumRedrawInterval{100};
    static constexpr double restingDotDiameter = 5.0;
    static constexpr double pulsePeriodSeconds = 3.0;

    // The redraw timer runs only while the dot pulses.
    static bool timerMayRun(bool pulseWhenRunning, bool reducesMotion);
    // `seconds` since 2001-01-01 00:00 UTC: 5.5 + 1.2 sin(2π t / 3) while pulsing, else 5.
    static double dotDiameter(double seconds, bool pulseWhenRunning, bool reducesMotion);
    // At `AppClock::now()`.
    static double dotDiameterNow(bool pulseWhenRunning, bool reducesMotion);
    static double secondsSinceReferenceDate(const QDateTime &instant);

    // What the pulse toggle shows and whether it can be changed.
    static bool pulseToggleShownOn(bool pulseWhenRunning, bool reducesMotion);
    static bool pulseToggleEnabled(bool reducesMotion) { return !reducesMotion; }

    // "5:42" for the total, "0:32" for the current activity, none without text.
    static std::optional<QString> sampleTimeText(MenuBarTimeDisplay display);
    // 12.5, 14 or 15.5 points.
    static double timeTextPointSize(MenuBarTextSize size);
};
