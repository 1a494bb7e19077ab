// When passes run: at start, after local changes, on the interval, on request and after a failed import.
#include "HarvestSyncProvider.h"

#include "prefs/LaunchSwitches.h"

#include <algorithm>
#include <limits>

bool HarvestSyncProvider::isSyncAllowedByLaunch() const
{
    const LaunchEnvironment &launch = m_host.launchEnvironment();
    return !usesInMemoryAPI(launch) && !isSyncDisabledByLaunch(launch);
}

void HarvestSyncProvider::launchPass(bool full)
{
    // Left unawaited, the task runs on by itself and holds the provider until it ends.
    runSync(m_api, full);
}

void HarvestSyncProvider::start()
{
    if (!isConnected() || !isSyncAllowedByLaunch())
        return;
    launchPass(false);
    restartIntervalTimer();
}

void HarvestSyncProvider::syncNow()
{
    if (isSyncAllowedByLaunch())
        launchPass(true);
}

void HarvestSyncProvider::sync()
{
    if (isSyncAllowedByLaunch())
        launchPass(false);
}

void HarvestSyncProvider::scheduleSync()
{
    if (m_stopped || !isConnected() || !isSyncAllowedByLaunch())
        return;
    m_debounce.start();
}

void HarvestSyncProvider::restartIntervalTimer()
{
    m_intervalTimer.stop();
    if (m_stopped || !isConnected() || !isSyncAllowedByLaunch())
        return;
    const int minutes = m_host.syncIntervalMinutes();
    if (minutes < 1)
        return;
    // A timer's period is an int of milliseconds.
    const qint64 period = qint64(minutes) * m_options.intervalMinute.count();
    m_intervalTimer.start(int(std::min<qint64>(period, std::numeric_limits<int>::max())));
}

std::optional<std::chrono::milliseconds> HarvestSyncProvider::intervalTimerPeriod() const
{
    if (!m_intervalTimer.isActive())
        return std::nullopt;
    return std::chrono::milliseconds(m_intervalTimer.interval());
}

void HarvestSyncProvider::retryInitialImport()
{
    if (!m_initialImport || !m_initialImport->isFailed() || !isSyncAllowedByLaunch())
        return;
    launchPass(false);
}
