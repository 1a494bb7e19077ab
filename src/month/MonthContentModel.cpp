/*
 * Keeps the month's records and the grid made from them in two stages. Signals about data, profile
 * or month go to reload(), which reads the store and then calls recompute(); signals about time or
 * goals go straight to recompute(). Both paths end in one changed() signal, sent after the grid
 * and error texts are in place.
 */
#include "MonthContentModel.h"

#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "prefs/Log.h"
#include "prefs/Preferences.h"

MonthContentModel::MonthContentModel(AppModel &app, QObject *parent) : QObject(parent), m_app(app)
{
    // Every save reloads the cached weeks, so their signal also tells of changed entries and days off.
    for (auto signal : {&AppModel::displayedMonthChanged, &AppModel::dataVersionChanged,
                        &AppModel::storeGenerationChanged, &AppModel::activeProfileIDChanged})
        connect(&m_app, signal, this, &MonthContentModel::reload);
    connect(&m_app.caches(), &StoreCaches::weeksChanged, this, &MonthContentModel::reload);

    // The clock and the goal settings alter only how the records are shown, so these signals skip
    // the store.
    connect(&m_app, &AppModel::nowChanged, this, &MonthContentModel::recompute);
    Preferences &prefs = m_app.prefs();
    for (auto signal : {&Preferences::goalModeChanged, &Preferences::weeklyGoalHoursChanged,
                        &Preferences::workDaysPerWeekChanged, &Preferences::hiddenWeekdaysChanged})
        connect(&prefs, signal, this, &MonthContentModel::recompute);
    // Fills the grid during construction; listeners can connect only afterwards and have to read
    // the first values themselves.
    reload();
}

void MonthContentModel::reload()
{
    try {
        m_data = m_app.monthData(m_app.displayedMonth());
        m_errorText.reset();
        m_errorDetail.clear();
    } catch (const AppError &error) {
        qCWarning(Log::store).noquote() << QStringLiteral("Reading the month failed: %1").arg(error.logDescription());
        // The old records are dropped so that a failed read does not leave another month's figures
        // on show.
        m_data.reset();
        m_errorText = localizedText(QStringLiteral("month.error.unreadable"));
        m_errorDetail = error.localizedDescription();
    }
    recompute();
}

void MonthContentModel::recompute()
{
    // After a failed read the grid has no values, but its weekday titles are still set for the
    // header.
    if (!m_data) {
        m_grid = MonthGrid();
        m_grid.weekdayTitles = MonthGrid::weekdayTitlesOf(m_app.displayedMonth());
        emit changed();
        return;
    }
    // Taken once, so that the day states and the running entries' seconds are measured at the same
    // instant.
    const QDateTime now = m_app.now();
    const MonthCellContext context{m_data->month, now, m_app.prefs().goalSettings(), m_app.prefs().hiddenWeekdays()};
    m_grid = MonthGrid::make(context, m_data->trackedSecondsByDayKey(now, m_app.caches().runningEntries()),
                             m_data->timeOffSecondsByDayKey());
    emit changed();
}
