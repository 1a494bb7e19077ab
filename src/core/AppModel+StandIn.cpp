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

void AppModel::withdrawStandInLossAgreement()
{
    m_standInLossAgreed = StandInWork{};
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
    // A loss noted before and not yet seen stays beside this one.
    QStringList note = appDefaults().stringListValue(standInWorkLostKey).value_or(QStringList{});
    if (note.size() % 2 != 0)
        note.clear();
    note << standInProfileName().value_or(QString()) << work.description();
    appDefaults().setValue(standInWorkLostKey, note);
}

void AppModel::adoptStandInWorkLostNote()
{
    // The note stays until the user closed the notice: a session that ends before a window showed
    // it (a start in the tray only) tells it again at the next launch.
    const auto note = appDefaults().stringListValue(standInWorkLostKey);
    if (!note || note->isEmpty() || note->size() % 2 != 0) {
        if (note)
            appDefaults().remove(standInWorkLostKey);
        return;
    }
    QStringList messages;
    for (qsizetype i = 0; i + 1 < note->size(); i += 2)
        messages.append(localizedText(QStringLiteral("standin.lost.message"),
                                      {appDisplayName(), note->at(i), note->at(i + 1)}));
    const Notice notice{localizedText(QStringLiteral("standin.lost.title")), messages.join(QStringLiteral("\n\n"))};
    m_standInWorkLostShown = ShownWorkLostNote{notice, *note};
    PendingState pending = m_pending;
    pending.notice = notice;
    setPending(pending);
}

void AppModel::settleStandInWorkLostNote(const PendingState &next)
{
    if (!m_standInWorkLostShown || next.notice == m_standInWorkLostShown->notice)
        return;
    const auto shown = *std::exchange(m_standInWorkLostShown, std::nullopt);
    // Replaced by another notice before it was closed: the next launch tells it again.
    if (next.notice)
        return;
    // Closed: what it told is forgotten; a loss noted since stays for the next launch.
    const QStringList note = appDefaults().stringListValue(standInWorkLostKey).value_or(QStringList{});
    if (note.size() > shown.note.size() && note.mid(0, shown.note.size()) == shown.note)
        appDefaults().setValue(standInWorkLostKey, note.mid(shown.note.size()));
    else
        appDefaults().remove(standInWorkLostKey);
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
