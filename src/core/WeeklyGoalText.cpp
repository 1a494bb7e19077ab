/*
 * Parses a typed weekly goal into whole minutes, checks the range and stores it as hours in the
 * preferences. Every refusal returns before the setter, so the old goal stays.
 */
#include "WeeklyGoalText.h"

#include "platform/LocalizedText.h"
#include "prefs/Preferences.h"

#include <QRegularExpression>
#include <cmath>

Outcome WeeklyGoalText::apply(Preferences &prefs, const QString &text)
{
    // Whole hours, then minutes after a colon or a fraction of an hour after a point or a comma.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([0-9]{1,3})(?:(:)([0-9]{1,2})|[.,]([0-9]{1,4}))?\\s*h?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text);
    const auto refused = Outcome::refused(textKey("settings.goal.hours_invalid"));
    if (!match.hasMatch())
        return refused;
    qint64 minutes = match.captured(1).toLongLong() * 60;
    // The captured colon tells minutes from a fraction: "32:5" is 32 hours 5 minutes, "32.5" is 32
    // hours 30.
    if (match.hasCaptured(2)) {
        const int typedMinutes = match.captured(3).toInt();
        if (typedMinutes >= 60)
            return refused;
        minutes += typedMinutes;
    } else if (match.hasCaptured(4)) {
        // The digits are read behind "0.", so "7,33" gives 0.33 * 60 = 19.8, rounded to 20, and
        // 440 minutes in all.
        minutes += std::llround((QStringLiteral("0.") + match.captured(4)).toDouble() * 60);
    }
    if (minutes < minimumMinutes || minutes > maximumMinutes)
        return refused;
    prefs.setWeeklyGoalHours(double(minutes) / 60.0);
    return Outcome::done();
}
