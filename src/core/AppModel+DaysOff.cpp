// Days off: marking and unmarking, filling in missing amounts, and what a day off leaves of the goal.
#include "AppModel.h"

#include "calendar/GoalMath.h"
#include "model/DayOffMigration.h"
#include "model/StoreCoordinator.h"
#include "model/StoredDayOff.h"
#include "model/SyncRecordReference.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "prefs/Log.h"
#include "prefs/Preferences.h"
#include "sync/SyncProvider.h"
#include "time/DayKey.h"
#include "time/LocalCalendar.h"
#include "time/TimeTexts.h"

#include <QSet>
#include <cmath>

namespace {

// 2^63: the first amount a stored 64-bit integer cannot hold.
constexpr double storableSecondsLimit = 9223372036854775808.0;

} // namespace

// Without a provider nothing restricts days off; with one, its capability for them decides.
bool AppModel::canWriteDaysOff() const
{
    const SyncProvider *provider = syncProvider();
    return !provider || provider->capabilities().canWrite(ProfileFeature::daysOff);
}

// The plain daily target, before any time off is taken from it. Both the conversion of missing
// amounts and the remaining time of a day start from this figure.
double AppModel::dailyTargetSeconds() const
{
    const auto settings = m_prefs.goalSettings();
    return GoalMath::dailyGoalSeconds(settings.weeklyGoalHours, settings.workDaysPerWeek);
}

// Replaces the day's amount and does not add to it: four hours set over a stored eight leave 14400
// seconds.
void AppModel::setDayOff(const QDateTime &date, double seconds)
{
    // Drops NaN, infinities, zero and negative amounts without a message. The upper limit keeps
    // the rounding below inside the range of qint64.
    if (!std::isfinite(seconds) || !(seconds > 0) || seconds >= storableSecondsLimit)
        return;
    if (!canWriteDaysOff())
        return;
    const QString key = dayKey(date);
    std::vector<std::shared_ptr<StoredDayOff>> found;
    try {
        found = context().fetch<StoredDayOff>(FetchDescriptor(field("date") == key));
    } catch (const AppError &error) {
        setErrorMessage(error.localizedDescription());
        // Without knowing what the day already holds, going on could insert a second record beside
        // one that could not be read.
        return;
    }
    const qint64 amount = std::llround(seconds);
    if (found.empty()) {
        context().insert(StoredDayOff::init(QUuid::createUuid(), key, amount));
    } else {
        // Several records may share the day (from a sync); all take the new amount.
        for (const auto &dayOff : found)
            dayOff->setSecondsOff(amount);
    }
    save();
}

// Deletes every record found under the day's key, since several may share one day.
void AppModel::removeDayOff(const QDateTime &date)
{
    if (!canWriteDaysOff())
        return;
    std::vector<std::shared_ptr<StoredDayOff>> found;
    try {
        found = context().fetch<StoredDayOff>(FetchDescriptor(field("date") == dayKey(date)));
    } catch (const AppError &) {
        found.clear();
    }
    SyncProvider *provider = syncProvider();
    for (const auto &dayOff : found) {
        if (provider)
            provider->recordDeletion(SyncRecordReference{SyncRecordKind::dayOff, dayOff->id()});
        context().deleteRecord(dayOff);
    }
    save();
}

// Hands over the daily target as it stands now, and saves only when the context holds changes.
void AppModel::convertDayOffAmounts()
{
    try {
        DayOffMigration::fillMissingSecondsOff(context(), dailyTargetSeconds());
        // Straight through the context: a filled-in amount is no edit to stamp or report.
        if (context().hasChanges())
            context().save();
    } catch (const AppError &error) {
        // A failed save leaves the filled-in amounts pending; the next save would commit them unasked.
        context().rollback();
        qCCritical(Log::store).noquote()
            << QStringLiteral("Converting day-off amounts failed: %1").arg(error.logDescription());
        setErrorMessage(error.localizedDescription());
    }
}

// What the daily target still asks for after the day's time off, never below zero: a target of 8
// hours with 3 hours off leaves 18000 seconds. A hidden weekday asks for nothing.
double AppModel::remainingDaySecondsAfterDayOff(const QDateTime &date)
{
    if (isHiddenWeekday(date))
        return 0;
    const double remaining = dailyTargetSeconds() - weekData(Week(date)).timeOffSeconds(date);
    // A NaN difference, as from infinity minus infinity, counts as nothing left.
    return std::isnan(remaining) ? 0 : std::max(0.0, remaining);
}

// The comparison with zero is exact because the remaining time is clamped to 0. A hidden weekday
// or a target of zero therefore gets the full title too.
QString AppModel::dayOffTitle(const QDateTime &date)
{
    return localizedText(remainingDaySecondsAfterDayOff(date) == 0 ? QStringLiteral("day_off.title")
                                                                   : QStringLiteral("day_off.partial_title"));
}

// Uses the same test as dayOffTitle(), so the short text says "off" exactly when the title is the
// full one. Otherwise it gives the hours taken, with a negative sum shown as zero.
QString AppModel::dayOffAmountShort(const QDateTime &date)
{
    if (remainingDaySecondsAfterDayOff(date) == 0)
        return localizedText(QStringLiteral("week.off"));
    const double timeOff = std::max(0.0, weekData(Week(date)).timeOffSeconds(date));
    return localizedText(QStringLiteral("day_off.amount_short"), {formatHours(timeOff / 3600)});
}

QString AppModel::dayOffAmountDescription(const QDateTime &date)
{
    const double timeOff = std::max(0.0, weekData(Week(date)).timeOffSeconds(date));
    const double remaining = remainingDaySecondsAfterDayOff(date);
    return localizedText(QStringLiteral("day_off.amount_description"),
                         {formatHours(timeOff / 3600), formatHours(remaining / 3600)});
}

// Sums the time off of the given days, or gives 0 when the profile has no goal.
double AppModel::dayOffSeconds(const QList<QDateTime> &days)
{
    if (m_prefs.goalMode() == GoalMode::none)
        return 0;
    // Times are reduced to the start of their day first, so 09:00 and 17:00 of one date count that
    // day's time off once.
    QSet<QDateTime> distinct;
    for (const QDateTime &day : days)
        distinct.insert(LocalCalendar::startOfDay(day));
    double total = 0;
    for (const QDateTime &day : std::as_const(distinct))
        total += weekData(Week(day)).timeOffSeconds(day);
    return total;
}

// Works on the selected week, and only the days from visibleDays() can lower the goal. A goal of
// 40 hours with one visible day of 8 hours off gives 115200 seconds; more time off than goal gives
// 0.
double AppModel::weeklyGoalSecondsAfterDaysOff()
{
    const double goal = m_prefs.weeklyGoalHours() * 3600;
    return std::max(0.0, goal - dayOffSeconds(visibleDays(Week(m_selectedDate))));
}
