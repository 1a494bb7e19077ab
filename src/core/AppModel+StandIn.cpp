// A profile on its stand-in store: what the user added there, and the question before a quit or a
// switch loses it.
#include "AppModel.h"

#include "ProfileSettingsMirror.h"
#include "StandInLeaveAsking.h"
#include "StandInWorkNote.h"
#include "model/StoreCoordinator.h"
#include "model/StoredBreak.h"
#include "model/StoredClient.h"
#include "model/StoredDayOff.h"
#include "model/StoredEntry.h"
#include "model/StoredFavorite.h"
#include "model/StoredProfileSettings.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/RecordDescriptor.h"
#include "platform/store/StoreContext.h"
#include "prefs/AppDefaults.h"
#include "prefs/BundleInfo.h"
#include "prefs/Log.h"
#include "text/UuidText.h"

#include <QCoroSignal>
#include <QCryptographicHash>
#include <QDataStream>
#include <QPointer>
#include <QScopeGuard>

namespace {

// What the open stand-in holds: counted, and each record as it reads now (see `recordMark`).
struct HeldWork {
    StandInWork work;
    QSet<QString> records;

    // True when telling `named` told all of this: no kind holds more and no record is new or
    // changed since.
    bool isCoveredBy(const HeldWork &named) const
    {
        return work.isCoveredBy(named.work) && (named.work.unreadable || named.records.contains(records));
    }
};

// A record as it reads now, its id among its fields: a record changed after it was named (more
// hours, a note) was not named as it is.
QString recordMark(const Record &record)
{
    QByteArray fields;
    QDataStream stream(&fields, QIODevice::WriteOnly);
    for (const ColumnDescriptor &column : record.descriptor().columns)
        stream << column.read(record);
    return QString::fromLatin1(QCryptographicHash::hash(fields, QCryptographicHash::Sha256).toHex());
}

template <typename Stored>
void collectRecords(StoreContext &store, QSet<QString> &marks)
{
    for (const auto &record : store.fetch<Stored>())
        marks.insert(recordMark(*record));
}

HeldWork heldWork(const AppModel &model, StoreContext &store)
{
    HeldWork held{model.standInWork(), {}};
    if (held.work.isEmpty() || held.work.unreadable)
        return held;
    try {
        collectRecords<StoredEntry>(store, held.records);
        collectRecords<StoredBreak>(store, held.records);
        collectRecords<StoredDayOff>(store, held.records);
        collectRecords<StoredClient>(store, held.records);
        collectRecords<StoredProject>(store, held.records);
        collectRecords<StoredTask>(store, held.records);
        collectRecords<StoredFavorite>(store, held.records);
        collectRecords<StoredProfileSettings>(store, held.records);
    } catch (const AppError &error) {
        qCCritical(Log::store).noquote()
            << QStringLiteral("Reading what the temporary store holds failed: %1").arg(error.logDescription());
        held = HeldWork{};
        held.work.unreadable = true;
    }
    return held;
}

// While the open stand-in holds work the user did not agree to lose, it is noted on disk (written
// when it changed, at a save), so the next launch tells it however this session ends: as a system
// end once the system is ending it, else as a crash.
void holdStandInWorkAtRisk(const AppModel &model, StoreContext &store, const StandInWork &agreed, bool endingBySystem)
{
    const StandInWork work = model.standInWork();
    StandInWorkNote note(appDefaults());
    // A quit the user agreed to (an install hands over to the updater, which ends this process)
    // loses nothing untold.
    if (work.isEmpty() || (!agreed.isEmpty() && heldWork(model, store).isCoveredBy({agreed, note.agreed()}))) {
        note.holdAtRisk(std::nullopt);
        return;
    }
    note.holdAtRisk(StandInWorkNote::Piece{model.activeProfileID(), model.standInProfileName().value_or(QString()),
                                           work.description(),
                                           endingBySystem ? StandInWorkNote::End::system : StandInWorkNote::End::crash});
}

} // namespace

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
        const auto settings =
            store.fetch<StoredProfileSettings>(FetchDescriptor(field("id") == m_activeProfileID, {}, 1));
        work.settings = !m_standInSettingsAtStart.isEmpty() && !settings.empty()
                        && !m_standInSettingsAtStart.contains(recordMark(*settings.front()));
        // A change made while a switch still reads the damaged file is held in the preferences until
        // the read ends: a quit or an end meanwhile loses it as much as one saved here.
        if (m_settingsShownWhileReading) {
            const auto held = StoredProfileSettings::init({});
            ProfileSettingsMirror::writeProfileSettings(m_prefs, *held);
            work.settings = work.settings || recordMark(*held) != recordMark(*m_settingsShownWhileReading);
        }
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
    const QPointer<AppModel> model(this);
    // One question at a time (a switch whose turn comes while the quit's is open): a later one waits
    // for that answer, then asks about what the stand-in holds by then.
    while (m_askingToLeaveStandIn) {
        co_await qCoro(this, &AppModel::standInQuestionClosed);
        if (!model)
            co_return false;
    }
    const StandInWork work = standInWork();
    if (work.isEmpty())
        co_return true;
    // A quit the user agreed to ends the application: nothing is switched to on its way out.
    if (leave.kind != StandInLeave::Kind::quit && !m_standInLossAgreed.isEmpty()) {
        qCInfo(Log::store) << "A switch away from the temporary store was dropped: the application is quitting";
        co_return false;
    }
    const QString profileName = standInProfileName().value_or(QString());
    if (!m_services.standInLeave) {
        logStandInWorkLost(QStringLiteral("nobody to ask"));
        co_return true;
    }
    m_askingToLeaveStandIn = true;
    // Told once the asker has taken the answer: a switch agreed to has left the stand-in by then.
    const auto closed = qScopeGuard([model] {
        if (!model)
            return;
        model->m_askingToLeaveStandIn = false;
        QMetaObject::invokeMethod(model, &AppModel::standInQuestionClosed, Qt::QueuedConnection);
    });
    HeldWork named = heldWork(*this, context());
    for (;;) {
        const bool leaving =
            co_await m_services.standInLeave->askToLeaveStandIn(leave.question(profileName, named.work));
        if (!leaving || !model)
            co_return leaving;
        // The quick entry and the tray still add work while the question is open: Leave drops only
        // what it named, so anything added meanwhile is named in the question asked again.
        HeldWork now = heldWork(*this, context());
        if (now.isCoveredBy(named))
            break;
        named = std::move(now);
    }
    // A switch may still not happen; a quit agreed to goes on, however this process then ends.
    if (leave.kind == StandInLeave::Kind::quit) {
        m_standInLossAgreed = named.work;
        StandInWorkNote(appDefaults()).holdAgreed(named.records);
        holdStandInWorkAtRisk(*this, context(), m_standInLossAgreed, m_endingBySystem);
    }
    logStandInWorkLost(QStringLiteral("the user chose to leave it"));
    co_return true;
}

void AppModel::withdrawStandInLossAgreement()
{
    m_standInLossAgreed = StandInWork{};
    StandInWorkNote(appDefaults()).holdAgreed({});
    holdStandInWorkAtRisk(*this, context(), m_standInLossAgreed, m_endingBySystem);
}

void AppModel::logStandInWorkLost(const QString &why) const
{
    const StandInWork work = standInWork();
    if (work.isEmpty())
        return;
    qCWarning(Log::store).noquote() << QStringLiteral("Leaving the temporary store of profile %1 (%2): lost %3")
                                           .arg(uuidUpper(m_activeProfileID), why, work.description());
}

void AppModel::noteStandInWorkLostUnasked()
{
    logStandInWorkLost(QStringLiteral("the application was ended"));
    // Noted since the first save on the stand-in; made current for what the last moments added,
    // and for how the session ends.
    m_endingBySystem = true;
    holdStandInWorkAtRisk(*this, context(), m_standInLossAgreed, m_endingBySystem);
}

void AppModel::adoptStandInWorkLostNote()
{
    StandInWorkNote note(appDefaults());
    note.foldAtRisk();
    // The note stays until the user closed the notice: a session that ends before a window showed
    // it (a start in the tray only) tells it again at the next launch.
    const QList<StandInWorkNote::Piece> lost = note.lost();
    if (lost.isEmpty())
        return;
    QStringList messages;
    for (const StandInWorkNote::Piece &piece : lost) {
        // Named as the profile is called now, when it was renamed since.
        const StoreProfile *profile = m_store->registry().profile(piece.profileID);
        const QString message = piece.end == StandInWorkNote::End::system ? QStringLiteral("standin.lost.message")
                                                                          : QStringLiteral("standin.lost.crash");
        messages.append(
            localizedText(message, {appDisplayName(), profile ? profile->name : piece.profileName, piece.work}));
    }
    const Notice notice{localizedText(QStringLiteral("standin.lost.title")), messages.join(QStringLiteral("\n\n"))};
    m_standInWorkLostShown = ShownWorkLostNote{notice, StandInWorkNote::encoded(lost)};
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
    StandInWorkNote(appDefaults())
        .forgetTold(StandInWorkNote::decoded(shown.note).value_or(QList<StandInWorkNote::Piece>{}));
}

void AppModel::noteStandInSettings(const StoredProfileSettings &record)
{
    if (!m_standInSettingsAtStart.isEmpty())
        return;
    m_standInSettingsAtStart.insert(recordMark(record));
    // The save that made the record wrote the note while nothing counted as changed: a change whose
    // own save failed is held at risk from now on.
    holdStandInWorkAtRisk(*this, context(), m_standInLossAgreed, m_endingBySystem);
}

void AppModel::noteStandInSettingsHeld()
{
    holdStandInWorkAtRisk(*this, context(), m_standInLossAgreed, m_endingBySystem);
    emit standInChanged();
}

void AppModel::noteStandInSettingsShown(const StoredProfileSettings &record)
{
    // A save writes every field as the preferences hold it (the theme's older keys written out,
    // values clamped): the same values in that form are the same settings.
    if (!m_standInSettingsAtStart.contains(recordMark(record)))
        return;
    const auto shown = record.copy();
    ProfileSettingsMirror::writeProfileSettings(m_prefs, *shown);
    m_standInSettingsAtStart.insert(recordMark(*shown));
    holdStandInWorkAtRisk(*this, context(), m_standInLossAgreed, m_endingBySystem);
}

void AppModel::followStandIn()
{
    m_standInLossAgreed = StandInWork{};
    m_standInSettingsAtStart.clear();
    m_standInSettingsMadeUp = false;
    StandInWorkNote(appDefaults()).holdAgreed({});
    QObject::disconnect(m_standInSaves);
    // Only a stand-in's saves change what a quit would lose.
    if (storeIsStandIn())
        m_standInSaves = connect(&context(), &StoreContext::didSave, this, [this] {
            holdStandInWorkAtRisk(*this, context(), m_standInLossAgreed, m_endingBySystem);
            emit standInChanged();
        });
    // What the store left held is restored over, agreed to lose or reopened from its file.
    holdStandInWorkAtRisk(*this, context(), m_standInLossAgreed, m_endingBySystem);
    emit standInChanged();
}

QCoro::Task<> AppModel::switchAwayOnceConfirmed(QString target, bool closeWindows, StoreSwitchBody body)
{
    scheduleStoreSwitch(closeWindows, std::move(body), StandInLeave::switchTo(target));
    co_return;
}
