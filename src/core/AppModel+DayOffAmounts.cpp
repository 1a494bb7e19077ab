// Days off stored without an amount take the daily target valid when they are converted.
#include "AppModel.h"

#include "backup/DayOffMigration.h"
#include "model/StoreCoordinator.h"
#include "platform/store/StoreContext.h"
#include "prefs/AppClock.h"
#include "prefs/AppError.h"
#include "prefs/GoalMath.h"
#include "prefs/Log.h"
#include "prefs/Preferences.h"

void AppModel::convertDayOffAmounts()
{
    StoreContext &ctx = context();
    const double dailyTarget = GoalMath{m_prefs.goalSettings(), AppClock::now(), LocalCalendar()}.dailyGoal();
    try {
        DayOffMigration::fillMissingSecondsOff(ctx, dailyTarget);
        // Saved on its own: a conversion is no user change, so nothing is stamped or reported.
        if (ctx.hasChanges())
            ctx.save();
    } catch (const AppError &error) {
        qCCritical(Log::store).noquote()
            << QStringLiteral("Converting day-off amounts failed: %1").arg(error.logDescription());
        setErrorMessage(error.localizedDescription());
    }
}
