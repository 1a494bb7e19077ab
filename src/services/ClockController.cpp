#include "ClockController.h"

#include "IdleMonitor.h"
#include "core/AppModel.h"
#include "core/DayFiling.h"
#include "core/StoreCaches.h"
#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "platform/AppError.h"
#include "platform/store/StoreContext.h"
#include "prefs/Log.h"
#include "prefs/Preferences.h"
#include "time/AppClock.h"
#include "time/DayKey.h"
#include "time/LocalCalendar.h"

#include <QUuid>

namespace {

constexpr qint64 minuteMs = 60'000;

bool sameLocalMinute(const QDateTime &a, const QDateTime &b)
{
    const QDateTime localA = a.toLocalTime();
    const QDateTime localB = b.toLocalTime();
    return localA.date() == localB.date() && localA.time().hour() == localB.time().hour()
           && localA.time().minute() == localB.time().minute();
}

} // namespace

ClockController::ClockController(AppModel &app, QObject *parent)
    : QObject(parent), m_app(app), m_lastTickAt(AppClock::now()), m_loadedDay(LocalCalendar::startOfDay(m_lastTickAt))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ClockController::tickNow);
}

void ClockController::start()
{
    if (isRunningForPreviews(m_app.launch()) || m_timer.isActive())
        return;
    m_started = true;
    arm();
}

void ClockController::tickNow()
{
    if (!m_started)
        return;
    tick();
    arm();
}

void ClockController::arm()
{
    // To the start of the next wall-clock minute.
    const qint64 intoMinute = AppClock::now().toMSecsSinceEpoch() % minuteMs;
    m_timer.start(int(minuteMs - intoMinute));
}

void ClockController::tick()
{
    const QDateTime now = AppClock::now();
    const double gapSeconds = m_lastTickAt.msecsTo(now) / 1000.0;
    m_lastTickAt = now;

    if (m_app.caches().runningEntry() && !sameLocalMinute(now, m_app.now()))
        m_app.setNow(now);
    if (m_idleMonitor)
        m_idleMonitor->heartbeat();

    const QDateTime day = LocalCalendar::startOfDay(now);
    if (day == m_loadedDay || m_changingDay)
        return;
    if (m_idleMonitor && m_app.prefs().idleDetectionEnabled())
        measureIdleThenChangeDay(day, gapSeconds);
    else
        handleDayChange(day, std::nullopt, gapSeconds);
}

QCoro::Task<> ClockController::measureIdleThenChangeDay(QDateTime day, double gapSeconds)
{
    m_changingDay = true;
    const QPointer<ClockController> self(this);
    const std::optional<double> idle = co_await m_idleMonitor->systemIdleSeconds();
    if (!self)
        co_return;
    m_changingDay = false;
    handleDayChange(day, idle, gapSeconds);
}

void ClockController::handleDayChange(const QDateTime &day, std::optional<double> idleSeconds, double gapSeconds)
{
    const QDateTime previousDay = m_loadedDay;
    m_loadedDay = day;

    // Skipped when the gap is long and the idle time covers it less the allowance (equality skips),
    // or when the idle monitor has watched the user away since before midnight: the user was away
    // across midnight, and the question on their return covers all of it.
    const auto idleStart = m_idleMonitor ? m_idleMonitor->idleStart() : std::nullopt;
    const bool awayAcrossMidnight =
        (gapSeconds >= longGapSeconds && idleSeconds && !(gapSeconds - longGapSeconds > *idleSeconds))
        || (idleStart && *idleStart < day);
    if (!awayAcrossMidnight)
        rollOverRunningEntry(day);

    if (m_app.selectedDate() == previousDay)
        m_app.storeSelectedDate(day);
    m_app.runningEntryDidChange();
    m_app.setNow(AppClock::now());
    m_app.caches().reloadToday();
    m_app.caches().fetchWeekData(m_app.currentWeek());
}

void ClockController::rollOverRunningEntry(const QDateTime &day)
{
    StoreContext &context = m_app.store().context();
    std::vector<std::shared_ptr<StoredEntry>> running;
    try {
        running = context.fetch<StoredEntry>(FetchDescriptor(StoredEntry::runningPredicate()));
    } catch (const AppError &error) {
        qCWarning(Log::store).noquote() << QStringLiteral("Rollover fetch failed: %1").arg(error.logDescription());
        return;
    }
    // Every timer is carried over (a sync pull may bring one running on another device beside the
    // user's), all in one save: a quit or a failure never leaves one carried over and the other not.
    // The question about a timer's time away waits for its answer, which applies to all of that time:
    // that timer stays whole until then, as after the answer "keep".
    const auto &question = m_app.pending().idle;
    bool carried = false;
    for (const auto &timer : running) {
        if (question && question->entry && question->entry->id() == timer->id())
            continue;
        // Nothing when it has no start or is already on the new day (or a later one).
        if (continueOnDay(context, *timer, day))
            carried = true;
    }
    if (!carried)
        return;
    const QPointer<ClockController> self(this);
    m_app.saveForClockRollover(rolloverOperation, [self] {
        if (self)
            self->refreshAfterRollover();
    });
}

void ClockController::refreshAfterRollover()
{
    StoreCaches &caches = m_app.caches();
    caches.reloadProjects();
    caches.reloadClients();
    caches.reloadFavorites();
    caches.reloadWeeks();
    m_app.runningEntryDidChange();
    caches.reloadToday();
}
