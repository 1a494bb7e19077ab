// A profile on its stand-in store: what the user added there, and the question before a quit or a
// switch loses it.
#include "AppModel.h"

#include "StandInLeaveAsking.h"
#include "model/StoreCoordinator.h"
#include "model/StoredBreak.h"
#include "model/StoredClient.h"
#include "model/StoredDayOff.h"
#include "model/StoredEntry.h"
#include "model/StoredFavorite.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "prefs/AppDefaults.h"
#include "prefs/BundleInfo.h"
#include "prefs/Log.h"
#include "text/UuidText.h"

#include <QPointer>

StandInWork AppModel::standInWork() const
{
    StandInWork work;
    if (!storeIsStandIn())
        return work;
    StoreContext &store = context();
    try {
        work.entries = store.fetchCount<StoredEntry>();
        work.breaks = store.fetchCount<StoredBreak>();
        work.daysOff = store.fetchCount<StoredDayOff>();
        work.clients = store.fetchCount<StoredClient>();
        work.projects = store.fetchCount<StoredProject>();
        work.tasks = store.fetchCount<StoredTask>();
        work.favorites = store.fetchCount<StoredFavorite>();
    } catch (const AppError &error) {
        // Counted as holding something, so the user is still asked before it goes.
        qCCritical(Log::store).noquote()
            << QStringLiteral("Counting what the temporary store holds failed: %1").arg(error.logDescription());
        work = StandInWork{};
        work.unreadable = true;
    }
    return work;
}

std::optional<QString> AppModel::standInProfileName() const
{
    if (!storeIsStandIn())
        return std::nullopt;
    const StoreProfile *profile = m_store->registry().profile(m_activeProfileID);
    return profile ? profile->name : QString();
}

QCoro::Task<bool> AppModel::confirmLeavingStandIn(StandInLeave leave)
{
    const StandInWork work = standInWork();
    if (work.isEmpty())
        co_return true;
    const QString profileName = standInProfileName().value_or(QString());
    if (!m_services.standInLeave) {
        logStandInWorkLost(QStringLiteral("nobody to ask"));
        co_return true;
    }
    const QPointer<AppModel> model(this);
    StandInWork named = work;
    for (;;) {
        const bool leaving = co_await m_services.standInLeave->askToLeaveStandIn(leave.question(profileName, named));
        if (!leaving || !model)
            co_return leaving;
        // The quick entry and the tray still add work while the question is open: Leave drops only
        // what it named, so anything added meanwhile is named in the question asked again.
        const StandInWork now = standInWork();
        if (now.isCoveredBy(named))
            break;
        named = now;
    }
    // A switch may still not happen; a quit agreed to goes on, however this process then ends.
    if (leave.kind == StandInLeave::Kind::quit)
        m_standInLossAgreed = named;
    logStandInWorkLost(QStringLiteral("the user chose to leave it"));
    co_return true;
}

void AppModel::logStandInWorkLost(const QString &why) const
{
    const StandInWork work = standInWork();
    if (work.isEmpty())
        return;
    qCWarning(Log::store).noquote() << QStringLiteral("Leaving the temporary store of profile %1 (%2): lost %3")
                                           .arg(uuidUpper(m_activeProfileID), why, work.description());
}

namespace {

// The profile's name and what was lost, noted when the application ended without asking.
const QString standInWorkLostKey = QStringLiteral("standInWorkLostAtLastEnd");

} // namespace

void AppModel::noteStandInWorkLostUnasked()
{
    logStandInWorkLost(QStringLiteral("the application was ended"));
    const StandInWork work = standInWork();
    // A quit the user agreed to (an install hands over to the updater, which ends this process)
    // loses nothing untold.
    if (work.isEmpty() || work.isCoveredBy(m_standInLossAgreed))
        return;
    appDefaults().setValue(standInWorkLostKey,
                           QStringList{standInProfileName().value_or(QString()), work.description()});
}

void AppModel::adoptStandInWorkLostNote()
{
    const auto note = appDefaults().stringListValue(standInWorkLostKey);
    if (!note)
        return;
    appDefaults().remove(standInWorkLostKey);
    if (note->size() != 2)
        return;
    PendingState pending = m_pending;
    pending.notice = Notice{localizedText(QStringLiteral("standin.lost.title")),
                            localizedText(QStringLiteral("standin.lost.message"),
                                          {appDisplayName(), note->at(0), note->at(1)})};
    setPending(pending);
}

void AppModel::followStandIn()
{
    m_standInLossAgreed = StandInWork{};
    QObject::disconnect(m_standInSaves);
    // Only a stand-in's saves change what a quit would lose.
    if (storeIsStandIn())
        m_standInSaves = connect(&context(), &StoreContext::didSave, this, &AppModel::standInChanged);
    emit standInChanged();
}

QCoro::Task<> AppModel::switchAwayOnceConfirmed(QString target, bool closeWindows, StoreSwitchBody body)
{
    const QPointer<AppModel> model(this);
    const bool leaving = co_await confirmLeavingStandIn(StandInLeave::switchTo(target));
    if (leaving && model)
        scheduleStoreSwitch(closeWindows, std::move(body));
}
