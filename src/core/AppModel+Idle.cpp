// The question asked when the user comes back while a timer ran, and its answers.
#include "AppModel.h"

#include "DayFiling.h"
#include "IdleRefreshing.h"
#include "OvernightRun.h"
#include "StoreCaches.h"
#include "model/StoreCoordinator.h"
#include "model/StoredBreak.h"
#include "model/StoredEntry.h"
#include "model/SyncRecordReference.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "prefs/Log.h"
#include "prefs/Preferences.h"
#include "prefs/ProfileLastSeen.h"
#include "sync/SyncProvider.h"
#include "time/AppClock.h"
#include "time/DayKey.h"
#include "time/LocalCalendar.h"

#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSet>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr qint64 simulatedIdleSeconds = 1200;
constexpr qint64 simulatedSleepSeconds = 10800;
// Less than this reads 0:00 in every row and total.
constexpr qint64 shortestKeptSeconds = 30;

bool stillRuns(const StoredEntry *entry)
{
    return entry && !entry->isDeleted() && entry->isRunning();
}

// Whether a timer still runs in the store, itself or as an earlier part of a run the clock carried over
// midnight, for what is kept per timer. Unreadable, every timer counts as running, so nothing kept is
// dropped on a guess.
std::function<bool(const QUuid &)> runsIn(StoreContext &context, const QDateTime &partsNamedSince)
{
    QSet<QUuid> running;
    try {
        for (const auto &entry : context.fetch<StoredEntry>(FetchDescriptor(StoredEntry::runningPredicate()))) {
            for (auto part = entry; part; part = partContinued(context, *part, partsNamedSince))
                running.insert(part->id());
        }
    } catch (const AppError &) {
        return [](const QUuid &) { return true; };
    }
    return [running](const QUuid &timerID) { return running.contains(timerID); };
}

// Where the part of a time away beginning at `awayFrom` that the timer holds begins: only the time it
// ran is its time away, and an answer must not end it before it began.
QDateTime heldFrom(const QDateTime &awayFrom, const StoredEntry &timer)
{
    const auto startedAt = timer.startedAt();
    return startedAt && *startedAt > awayFrom ? *startedAt : awayFrom;
}

// Whether a timer's part of a time away, from `from` to the return at `until`, is any at all. The
// question names the minute the user came back: a start typed at that minute is where they came back,
// and an answer must not end the timer there.
bool holdsTimeAway(const QDateTime &from, const QDateTime &until)
{
    const QDateTime minuteOfReturn = until.addMSecs(-(until.toMSecsSinceEpoch() % 60'000));
    return from < minuteOfReturn;
}

// Whether a spell away is too short to ask about, unless a night lies in it.
bool isShorterThanIdleThreshold(const Preferences &prefs, const QDateTime &from, const QDateTime &until)
{
    // The threshold's raw value is in minutes.
    return from.msecsTo(until) / 1000.0 < rawValue(prefs.idleThreshold()) * 60.0;
}

// How an unanswered question's reason is kept.
constexpr std::pair<IdleEvent::Reason, const char *> reasonTexts[]{{IdleEvent::Reason::idle, "idle"},
                                                                   {IdleEvent::Reason::sleep, "sleep"},
                                                                   {IdleEvent::Reason::overnight, "overnight"}};

QString reasonText(IdleEvent::Reason reason)
{
    for (const auto &[value, text] : reasonTexts) {
        if (value == reason)
            return QString::fromLatin1(text);
    }
    return {};
}

// An unknown text asks as after idleness, which offers every answer.
IdleEvent::Reason reasonFromText(const QString &text)
{
    for (const auto &[value, known] : reasonTexts) {
        if (text == QLatin1String(known))
            return value;
    }
    return IdleEvent::Reason::idle;
}

// The parts of the span from `from` to `until` that no stored break covers yet, in order: one spell
// answered as a break for two timers (the one shown and one behind it) is one break.
std::vector<std::pair<QDateTime, QDateTime>> spansNoBreakCovers(StoreContext &context, const QDateTime &from,
                                                                const QDateTime &until)
{
    std::vector<std::pair<QDateTime, QDateTime>> spans;
    QDateTime uncoveredFrom = from;
    for (const auto &rest : context.fetch<StoredBreak>(
             FetchDescriptor(field("startedAt") < until && field("endedAt") > from, {ascending("startedAt")}))) {
        if (rest->startedAt() > uncoveredFrom)
            spans.emplace_back(uncoveredFrom, rest->startedAt());
        uncoveredFrom = std::max(uncoveredFrom, rest->endedAt());
    }
    if (uncoveredFrom < until)
        spans.emplace_back(uncoveredFrom, until);
    return spans;
}

// The spans of a time away answered as a break (`asBreak`) that no break covers yet; none when the
// breaks cannot be read: one stored already for the same spell would be stored twice.
std::optional<std::vector<std::pair<QDateTime, QDateTime>>> breakSpansToStore(StoreContext &context,
                                                                              const IdleEvent &asked, bool asBreak)
{
    if (!asBreak)
        return std::vector<std::pair<QDateTime, QDateTime>>();
    try {
        return spansNoBreakCovers(context, asked.idleStart, asked.idleEnd);
    } catch (const AppError &error) {
        qCCritical(Log::store).noquote()
            << QStringLiteral("Reading the breaks of a time away failed: %1").arg(error.logDescription());
        return std::nullopt;
    }
}

} // namespace

void AppModel::checkOvernightTimer()
{
    m_timeAwayChecked = true;
    // A spell of a run the user stopped is asked once no question about a running timer is up.
    const auto askStoppedAfter = qScopeGuard([this] { askSpellOfStoppedRun(); });
    const QDateTime now = AppClock::now();
    // Every part the clock carries on from now is named by it: what the user makes is told apart
    // from it by that alone.
    if (!m_erased)
        ProfileLastSeen::notePartsNamedSince(m_activeProfileID, now);
    const auto running = caches().runningEntry();
    if (!running) {
        // Blind: the user seen at work from now on is back with the timer it cannot see. Read as none,
        // no return is kept for a timer that runs later.
        m_blindCheckAt = m_timeAwayCheckOwed ? std::optional(now) : std::nullopt;
        m_backSinceBlindCheck.reset();
        return;
    }
    // Made again once the timer reads, the time away ends where the user came back, not over the
    // work seen since.
    const auto backAt = std::exchange(m_backSinceBlindCheck, std::nullopt);
    m_blindCheckAt.reset();
    const QDateTime until = backAt && *backAt < now ? *backAt : now;
    keepNightsBehindShown(now);
    if (m_pending.idle)
        return;
    // A timer the clock carried over midnight ran from the day its first part started.
    const auto run = firstPartOfRun(context(), running, partsNamedSince());
    keepNightAfterKeptSpells(running, *run, now);
    if (askQuestionKeptFor(running, *run, now, until < now ? std::optional(until) : std::nullopt))
        return;
    const auto lastSeen = lastSeenWithRun(running, *run, now);
    if (const auto awayFrom = overnightAwayStart(*run, until, lastSeen.value_or(QDateTime()))) {
        // Seen at work with it a moment ago, also just before midnight, the user was there: a spell
        // away shorter than an idle one asked about (a restart, a switch and back) is none.
        if (lastSeen && *lastSeen <= until && isShorterThanIdleThreshold(m_prefs, *lastSeen, until))
            return;
        if (until < now)
            askAboutTimeAway(*awayFrom, until, IdleEvent::Reason::overnight, true);
        else
            presentIdleEvent(*awayFrom, now, IdleEvent::Reason::overnight);
    }
}

std::optional<QDateTime> AppModel::lastSeenWithRun(const std::shared_ptr<StoredEntry> &running, const StoredEntry &run,
                                                   const QDateTime &now)
{
    // Seen at work with any part of the run, the user was there with the timer then.
    std::optional<QDateTime> lastSeen;
    const auto noteSeen = [&](const QUuid &partID) {
        const auto seen = ProfileLastSeen::readFor(m_activeProfileID, partID);
        if (seen && (!lastSeen || *seen > *lastSeen))
            lastSeen = seen;
    };
    for (auto part = running; part; part = partContinued(context(), *part, partsNamedSince()))
        noteSeen(part->id());
    // A restore may bring back an earlier part of the run alone: the user seen with the parts the clock
    // made from it since was there with this run. (Their questions are not taken over: one about a part
    // carried over late asks about less than the whole run now holds.)
    for (const QUuid &partID : idsCarriedOn(*running, now))
        noteSeen(partID);
    // A run the clock carried over late (after a move between time zones) is one of its own, but the
    // work it goes on with ran until then: the user seen with the part before was there with it.
    if (const auto before = partCarriedOnLate(context(), run, partsNamedSince())) {
        noteSeen(before->id());
    }
    return lastSeen;
}

QDateTime AppModel::partsNamedSince() const
{
    return ProfileLastSeen::partsNamedSince(m_activeProfileID).value_or(QDateTime());
}

bool AppModel::askQuestionKeptFor(const std::shared_ptr<StoredEntry> &running, const StoredEntry &run,
                                  const QDateTime &now, const std::optional<QDateTime> &backAt)
{
    // A stand-in holds none of the timers the profile's questions were about. Those about other timers
    // stay, each for its own: a restore or a sync pull may bring that timer back running.
    const auto kept = keepsNotes() ? questionsKeptFor(*running) : std::vector<ProfileLastSeen::Unanswered>();
    // Each spell in turn, the earliest first.
    for (size_t spell = 0; spell < kept.size(); ++spell) {
        const auto &unanswered = kept[spell];
        // Noted by a clock since set back behind it, it waits for the clock and hides no other time
        // away meanwhile.
        if (now <= unanswered.awayFrom)
            return false;
        if (askSpellKeptFor(running, run, now, unanswered, spell + 1 < kept.size(), backAt))
            return true;
        // Set aside, it stays kept, and the next spell is asked meanwhile.
        if (!m_timeAwayAsked || m_timeAwayAsked->idleStart != unanswered.awayFrom)
            forgetQuestionKeptFor(*running, unanswered.awayFrom);
    }
    return false;
}

bool AppModel::askSpellKeptFor(const std::shared_ptr<StoredEntry> &running, const StoredEntry &run,
                               const QDateTime &now, const ProfileLastSeen::Unanswered &unanswered, bool laterKept,
                               const std::optional<QDateTime> &backAt)
{
    // Also while a clock set back runs inside it: asked now, before the timer keeps more of it.
    // Once the timer runs from an earlier day the night belongs to it too, and keeping it as work is
    // no longer offered.
    const auto reason = overnightAwayStart(run, now) ? IdleEvent::Reason::overnight : reasonFromText(unanswered.reason);
    if (unanswered.awayUntil && !holdsTimeAway(heldFrom(unanswered.awayFrom, run), *unanswered.awayUntil)) {
        // Set aside by a start moved past it: asked again once the start moves back into it.
        m_timeAwayAsked = IdleEvent{QUuid::createUuid(),   running, unanswered.awayFrom,
                                    *unanswered.awayUntil, reason,  unanswered.backBesideAnother};
        return false;
    }
    // Left unanswered: asked again whole, from where it began up to now, whatever the idle threshold
    // says now. Kept while another timer was shown, the user came back where it ended and worked on
    // beside it: the work after it is none of it, unless they were away over a night since. Set aside
    // by a start moved past it, the user seen at work with the timer since, today, came back there.
    // Seen only at the return itself, where the question was put to them, they did no work after it.
    const bool backBeside = unanswered.backBesideAnother && seenBackSince(*unanswered.awayUntil, now);
    const auto seenWithIt = lastSeenWithRun(running, run, now);
    const bool seenSince =
        backBeside
        || (unanswered.awayUntil && *unanswered.awayUntil <= now && seenWithIt && *seenWithIt > *unanswered.awayUntil
            && *seenWithIt <= now && LocalCalendar::localDate(*seenWithIt) == LocalCalendar::localDate(now));
    // A later spell kept after it: the user came back where this one ended and worked on until then.
    if (laterKept && unanswered.awayUntil && *unanswered.awayUntil < now) {
        askAboutTimeAway(unanswered.awayFrom, *unanswered.awayUntil, reason, true);
        return m_pending.idle.has_value();
    }
    if (seenSince) {
        askAboutTimeAway(unanswered.awayFrom, *unanswered.awayUntil, reason, backBeside && *unanswered.awayUntil < now);
        return m_pending.idle.has_value();
    }
    // Asked once the timer reads again, it ends where the user came back, not over the work seen since.
    const bool backBefore = backAt && *backAt < now && unanswered.awayFrom < *backAt;
    askAboutTimeAway(unanswered.awayFrom, backBefore ? *backAt : now, reason, backBefore);
    return m_pending.idle.has_value();
}

bool AppModel::seenBackSince(const QDateTime &awayUntil, const QDateTime &now) const
{
    // The kept end is itself where the user was seen back: it holds over a quit, a switch or a crash
    // also when nothing later was written (another timer's question was up meanwhile).
    auto seen = lastSeenInProfile();
    if (!seen || *seen < awayUntil)
        seen = awayUntil;
    return awayUntil <= now && *seen <= now && !isNightBetween(*seen, now);
}

std::optional<QDateTime> AppModel::lastSeenInProfile() const
{
    auto seen = ProfileLastSeen::read(m_activeProfileID);
    if (const auto latest = m_lastSeen.latest(); latest && (!seen || *latest > *seen))
        seen = latest;
    return seen;
}

bool AppModel::isNightBetween(const QDateTime &seen, const QDateTime &now) const
{
    // Seen a moment before midnight and again after it, the user was there.
    return LocalCalendar::localDate(seen) < LocalCalendar::localDate(now)
           && !isShorterThanIdleThreshold(m_prefs, seen, now);
}

void AppModel::askQuestionKeptForRunningTimer()
{
    // An answer on its way asks once it is done.
    if (!m_timeAwayChecked || m_answeringTimeAway || m_pending.idle || m_timeAwayAsked)
        return;
    if (const auto running = caches().runningEntry();
        running && askQuestionKeptFor(running, *firstPartOfRun(context(), running, partsNamedSince()), AppClock::now()))
        return;
    askSpellOfStoppedRun();
}

std::vector<ProfileLastSeen::Unanswered> AppModel::spellsToAskOnceStopped(const std::shared_ptr<StoredEntry> &timer)
{
    if (!keepsNotes() || !m_timeAwayChecked)
        return {};
    auto spells = questionsKeptFor(*timer);
    // The question open about it ends with the stop as it stands; only its later spells stay.
    for (const auto &asked : {m_timeAwayAsked, m_pending.idle}) {
        if (asked && asked->entry && asked->entry->id() == timer->id())
            std::erase_if(spells, [&](const ProfileLastSeen::Unanswered &spell) {
                return spell.awayFrom <= asked->idleStart;
            });
    }
    return spells;
}

void AppModel::keepSpellsOfStoppedRun(const std::vector<ProfileLastSeen::Unanswered> &spells, const QUuid &lastPart,
                                      const QDateTime &endedAt)
{
    if (spells.empty())
        return;
    const auto runs = runsIn(context(), partsNamedSince());
    for (auto spell : spells) {
        ProfileLastSeen::forgetUnanswered(m_activeProfileID, spell.entryID, spell.awayFrom);
        if (lastPart.isNull() || spell.awayFrom >= endedAt)
            continue;
        // Noted with the run's last part: each answer leaves the spells after it there.
        spell.entryID = lastPart;
        spell.timerStopped = true;
        ProfileLastSeen::noteUnanswered(m_activeProfileID, spell, runs);
    }
}

void AppModel::keepSpellsOfTimersEnded(const std::vector<std::shared_ptr<StoredEntry>> &ranBefore)
{
    for (const auto &timer : ranBefore) {
        const auto end = timer->isDeleted() ? std::nullopt : timer->endedAt();
        if (!end)
            continue;
        // A part the clock ended at midnight: its run goes on in the next part.
        try {
            if (runningPartOfRun(*timer))
                continue;
        } catch (const AppError &) {
            continue;
        }
        // A stop from its row moved them already.
        auto spells = spellsToAskOnceStopped(timer);
        std::erase_if(spells, [](const ProfileLastSeen::Unanswered &spell) { return spell.timerStopped; });
        keepSpellsOfStoppedRun(spells, timer->id(), *end);
    }
}

bool AppModel::askSpellOfStoppedRun()
{
    if (!m_timeAwayChecked || m_answeringTimeAway || m_pending.idle || m_timeAwayAsked || !keepsNotes())
        return false;
    auto spells = ProfileLastSeen::unansweredQuestions(m_activeProfileID);
    std::erase_if(spells, [](const ProfileLastSeen::Unanswered &spell) { return !spell.timerStopped; });
    std::stable_sort(spells.begin(), spells.end(),
                     [](const ProfileLastSeen::Unanswered &a, const ProfileLastSeen::Unanswered &b) {
                         return a.awayFrom < b.awayFrom;
                     });
    for (const auto &spell : spells) {
        std::shared_ptr<StoredEntry> last;
        try {
            const auto found = context().fetch<StoredEntry>(FetchDescriptor(field("id") == spell.entryID, {}, 1));
            last = found.empty() ? nullptr : found.front();
        } catch (const AppError &) {
            // Unread, it is asked at the next change.
            return false;
        }
        // Brought back running (a restore, a pull): asked as that timer's.
        if (last && last->isRunning())
            continue;
        // Only the time the run still holds: an edit or an earlier answer may have taken some out.
        const auto first = last ? firstPartOfStoppedRun(context(), last, partsNamedSince()) : nullptr;
        const auto runStart = first ? first->startedAt() : std::nullopt;
        const auto runEnd = last ? last->endedAt() : std::nullopt;
        const QDateTime from = runStart ? std::max(spell.awayFrom, *runStart) : QDateTime();
        const QDateTime until = runEnd ? std::min(spell.awayUntil.value_or(*runEnd), *runEnd) : QDateTime();
        ProfileLastSeen::forgetUnanswered(m_activeProfileID, spell.entryID, spell.awayFrom);
        if (!runStart || !runEnd || !holdsTimeAway(from, until))
            continue;
        auto asked = spell;
        asked.awayFrom = from;
        ProfileLastSeen::noteUnanswered(m_activeProfileID, asked, runsIn(context(), partsNamedSince()));
        m_timeAwayAsked = IdleEvent{QUuid::createUuid(), last, from, until, reasonFromText(spell.reason), true, true};
        followTimeAwayAsked();
        if (!isRunningUnitTests(launch()))
            emit mainWindowRequested();
        return true;
    }
    return false;
}

void AppModel::askAgainAboutTimeAway()
{
    m_timeAwayAsked.reset();
    PendingState pending = m_pending;
    pending.idle.reset();
    setPending(pending);
    checkOvernightTimer();
}

void AppModel::noteUserAtWork(const QDateTime &moment)
{
    if (m_blindCheckAt && !m_backSinceBlindCheck && moment >= *m_blindCheckAt)
        m_backSinceBlindCheck = moment;
    if (m_lastSeen.notice(moment, AppClock::now()))
        writeLastSeen();
}

void AppModel::noteTimerStarted()
{
    m_lastSeen.notice(AppClock::now(), AppClock::now());
    writeLastSeen();
}

void AppModel::noteLeavingProfile()
{
    if (m_lastSeen.isUnwritten())
        writeLastSeen();
    keepTimeAwayNotAskedYet();
    // Nothing more is noted for the profile left, also while a quit tears the windows down.
    m_lastSeen.reset();
    m_questionsAwayOverANight.clear();
    m_timeAwayAsked.reset();
    m_timeAwayChecked = false;
    m_blindCheckAt.reset();
    m_backSinceBlindCheck.reset();
}

void AppModel::keepTimeAwayNotAskedYet()
{
    if (!keepsNotes() || !m_timeAwayChecked || m_pending.idle || !m_services.idleMonitor)
        return;
    // The user left the timer running and went away before the application could ask, which it would
    // have done on their return: the question is kept as one left unanswered, asked whole next time.
    const auto awayFrom = m_services.idleMonitor->idleStart();
    const auto running = caches().runningEntry();
    if (!awayFrom || !stillRuns(running.get()))
        return;
    ProfileLastSeen::noteUnanswered(m_activeProfileID,
                                    {running->id(), *awayFrom, reasonText(IdleEvent::Reason::idle), std::nullopt},
                                    runsIn(context(), partsNamedSince()));
    // The timers behind it ran through the same spell, up to where the user is seen again.
    keepTimeAwayBehindShown([&](const StoredEntry &, const QDateTime &) { return awayFrom; }, std::nullopt,
                            IdleEvent::Reason::idle);
}

bool AppModel::keepsNotes() const
{
    // After erasing everything nothing is written again; a stand-in holds none of the profile's timers.
    return !m_erased && !storeIsStandIn();
}

bool AppModel::mayWriteLastSeen()
{
    // Before the launch's (or the switch's) check it would hide the time away to ask about.
    if (!keepsNotes() || !m_timeAwayChecked || m_pending.idle)
        return false;
    // Only a running timer's time away depends on it.
    return !caches().runningEntries().empty();
}

bool AppModel::maySeeAtWorkWith(const StoredEntry &timer)
{
    // The question about this timer still waits for its answer: its time away stays as it began. Set
    // aside, it is about time before the timer's start, and the user works on after it. One about
    // another timer is kept for when that timer comes back.
    if (questionKeptFor(timer))
        return m_timeAwayAsked && m_timeAwayAsked->entry && m_timeAwayAsked->entry->id() == timer.id();
    return true;
}

void AppModel::writeLastSeen()
{
    const auto latest = m_lastSeen.latest();
    if (!latest)
        return;
    seeUserBackBehindShown(*latest);
    noteSeenAfterKeptSpells(*latest);
    if (!mayWriteLastSeen())
        return;
    // Only ever written while a timer runs (see above), for each timer running: the user at work is at
    // work with every one, also those a sync pull brought beside the one shown, which may be shown
    // again once the others stop. Seen past the midnight after its run's start (also a run the clock
    // carried over one), the moment stays known for that timer whatever runs since. The one shown is
    // noted last, as the moment's own timer.
    const auto &shown = caches().runningEntry();
    std::vector<std::shared_ptr<StoredEntry>> timers;
    for (const auto &timer : caches().runningEntries()) {
        if (timer != shown)
            timers.push_back(timer);
    }
    if (shown)
        timers.push_back(shown);
    std::function<bool(const QUuid &)> stillRuns;
    bool noted = false;
    for (const auto &timer : timers) {
        if (!maySeeAtWorkWith(*timer))
            continue;
        const auto run = firstPartOfRun(context(), timer, partsNamedSince());
        const bool pastMidnight = overnightAwayStart(*run, *latest).has_value();
        // Another timer's moment is kept for it also before its midnight: a short pause over that
        // midnight is no night away.
        const bool keptForTimer = pastMidnight || timer != shown;
        if (keptForTimer && !stillRuns)
            stillRuns = runsIn(context(), partsNamedSince());
        ProfileLastSeen::note(m_activeProfileID, *latest, timer->id(), keptForTimer,
                              keptForTimer ? stillRuns : std::function<bool(const QUuid &)>());
        noted = true;
    }
    if (noted)
        m_lastSeen.markWritten(*latest);
}

void AppModel::keepNightsBehindShown(const QDateTime &now)
{
    if (!keepsNotes())
        return;
    // A question behind the one shown that runs up to where the user is seen again, left unanswered
    // before they went away over a night, holds that night too: it is asked whole, up to where it is
    // asked. One that ended where the user came back keeps its bounds: the night is a spell of its own.
    const auto seenInProfile = lastSeenInProfile();
    for (const auto &timer : caches().runningEntries()) {
        const auto questions =
            timer != caches().runningEntry() ? questionsKeptFor(*timer) : std::vector<ProfileLastSeen::Unanswered>();
        if (questions.empty() || questions.back().awayUntil)
            continue;
        if (seenInProfile && *seenInProfile <= now && isNightBetween(*seenInProfile, now))
            m_questionsAwayOverANight.insert(questions.back().entryID);
    }
    // The launch's (or the switch's) check asks the timer shown about its night; each timer behind it
    // keeps its own, from where the user was last seen with it, up to where they are seen again.
    keepTimeAwayBehindShown(
        [&](const StoredEntry &run, const QDateTime &seen) -> std::optional<QDateTime> {
            if (seen > now || !isNightBetween(seen, now))
                return std::nullopt;
            return overnightAwayStart(run, now, seen);
        },
        std::nullopt, IdleEvent::Reason::overnight);
}

void AppModel::seeUserBackBehindShown(const QDateTime &seen)
{
    if (!keepsNotes() || !m_timeAwayChecked)
        return;
    // A spell without input the idle monitor watched up to this return, before the question about it
    // reaches the timer shown.
    if (const auto idleFrom = m_services.idleMonitor ? m_services.idleMonitor->idleStart() : std::nullopt;
        idleFrom && *idleFrom < seen)
        keepTimeAwayBehindShown([&](const StoredEntry &, const QDateTime &) { return idleFrom; }, seen,
                                IdleEvent::Reason::idle);
    // Questions kept behind the timer shown up to where the user is seen again end here, except the
    // one asked now. The shown timer's own runs up to where it is asked. One asked about a timer while
    // it was shown, left unanswered and hidden since, ends where the user came back then, unless a
    // night lies between: seen at work beside it now, they worked with it since.
    // An end a night before the return stays: that night is a spell of its own.
    const auto asked = m_timeAwayAsked && m_timeAwayAsked->entry ? m_timeAwayAsked->entry->id() : QUuid();
    std::function<bool(const QUuid &)> stillRuns;
    for (const auto &timer : caches().runningEntries()) {
        if (timer == caches().runningEntry() || timer->id() == asked)
            continue;
        for (auto question : questionsKeptFor(*timer)) {
            if (question.backBesideAnother || question.entryID == asked
                || (!question.awayUntil && m_questionsAwayOverANight.contains(question.entryID))
                || seen <= question.awayFrom || (question.awayUntil && seen < *question.awayUntil)
                || (question.awayUntil && isNightBetween(*question.awayUntil, seen)))
                continue;
            if (!stillRuns)
                stillRuns = runsIn(context(), partsNamedSince());
            if (!question.awayUntil)
                question.awayUntil = seen;
            question.backBesideAnother = true;
            ProfileLastSeen::noteUnanswered(m_activeProfileID, question, stillRuns);
        }
    }
}

void AppModel::noteSeenAfterKeptSpells(const QDateTime &seen)
{
    if (!keepsNotes() || !m_timeAwayChecked)
        return;
    // The timer shown with its question on screen: the user is there to answer it, not at work with
    // it, and the time until the answer is asked with it.
    const auto &shown = caches().runningEntry();
    const bool shownAsked = shown && m_pending.idle && m_pending.idle->entry == shown;
    std::function<bool(const QUuid &)> stillRuns;
    for (const auto &timer : caches().runningEntries()) {
        const auto questions =
            shownAsked && timer == shown ? std::vector<ProfileLastSeen::Unanswered>() : questionsKeptFor(*timer);
        if (questions.empty())
            continue;
        auto question = questions.back();
        if (!question.awayUntil || seen <= *question.awayUntil || (question.seenAfter && seen <= *question.seenAfter))
            continue;
        if (!stillRuns)
            stillRuns = runsIn(context(), partsNamedSince());
        question.seenAfter = seen;
        ProfileLastSeen::noteUnanswered(m_activeProfileID, question, stillRuns);
    }
}

void AppModel::keepNightAfterKeptSpells(const std::shared_ptr<StoredEntry> &running, const StoredEntry &run,
                                        const QDateTime &now)
{
    if (!keepsNotes())
        return;
    const auto questions = questionsKeptFor(*running);
    if (questions.empty() || !questions.back().awayUntil)
        return;
    const auto seen = laterSpellFrom(*running, std::nullopt, now);
    if (!seen || *seen > now || !isNightBetween(*seen, now))
        return;
    const auto awayFrom = overnightAwayStart(run, now, *seen);
    if (!awayFrom)
        return;
    const QDateTime from = std::max(heldFrom(*awayFrom, run), *seen);
    if (!holdsTimeAway(from, now))
        return;
    // Noted with the part the last spell was, beside it.
    ProfileLastSeen::noteUnanswered(
        m_activeProfileID, {questions.back().entryID, from, reasonText(IdleEvent::Reason::overnight), std::nullopt},
        runsIn(context(), partsNamedSince()));
}

void AppModel::keepTimeAwayBehindShown(
    const std::function<std::optional<QDateTime>(const StoredEntry &run, const QDateTime &seen)> &awayFromFor,
    const std::optional<QDateTime> &awayUntil, IdleEvent::Reason reason)
{
    if (!keepsNotes() || !m_timeAwayChecked)
        return;
    // Nobody asks a timer behind the one shown about its time away; seen at work beside it, the user
    // would make that time its work once it shows. It is kept as its question instead, asked then.
    const QDateTime until = awayUntil.value_or(AppClock::now());
    const auto &shown = caches().runningEntry();
    std::function<bool(const QUuid &)> stillRuns;
    for (const auto &timer : caches().runningEntries()) {
        if (timer == shown)
            continue;
        const auto run = firstPartOfRun(context(), timer, partsNamedSince());
        // One never seen with the user here (a pull brought it) has no time away here. One with spells
        // kept was seen back after the last; a later spell is a question of its own.
        const auto seen = laterSpellFrom(*timer, lastSeenWithRun(timer, *run, until), until);
        const auto awayFrom = seen ? awayFromFor(*run, *seen) : std::nullopt;
        if (!awayFrom)
            continue;
        // Only the time it ran, and none the user was seen at work with it.
        QDateTime from = heldFrom(*awayFrom, *run);
        if (*seen <= until)
            from = std::max(from, *seen);
        if (!holdsTimeAway(from, until)
            || (reason != IdleEvent::Reason::overnight && isShorterThanIdleThreshold(m_prefs, from, until)))
            continue;
        if (!stillRuns)
            stillRuns = runsIn(context(), partsNamedSince());
        ProfileLastSeen::noteUnanswered(
            m_activeProfileID, {timer->id(), from, reasonText(reason), awayUntil, awayUntil.has_value()}, stillRuns);
    }
}

void AppModel::presentIdleEvent(const QDateTime &start, const QDateTime &end, IdleEvent::Reason reason, bool heldSince)
{
    const auto running = caches().runningEntry();
    if (!running)
        return;
    keepTimeAwayBehindShown([&](const StoredEntry &, const QDateTime &) { return std::optional(start); }, end, reason);
    // Over long before now, the user came back at its end and worked on: a later spell of the timer
    // asked about, never part of the question up.
    const bool workedAfter = heldSince && end < AppClock::now();
    // Input where the spell began came after the end of this timer's question up: the user came back
    // then and worked on with it unanswered, and this is a later spell. One from before overlaps it.
    // A question asked on the user's return holds the time until its answer, but one asked later, the
    // user at work since its end, holds nothing after it: a spell begun at that very input is later.
    const auto &asked = m_pending.idle;
    const bool afterOwnQuestion =
        asked && asked->entry == running && (start > asked->idleEnd || (asked->workedAfter && start == asked->idleEnd));
    if (m_pending.idle && m_pending.idle->entry == running && !workedAfter && !afterOwnQuestion)
        return;
    // Where the time away began, as far as it is this timer's run.
    const QDateTime awayFrom = heldFrom(start, *firstPartOfRun(context(), running, partsNamedSince()));
    // An overnight run is always worth asking about.
    if (reason != IdleEvent::Reason::overnight && isShorterThanIdleThreshold(m_prefs, awayFrom, end))
        return;
    if (m_pending.idle) {
        // Another question is up (another timer's, or this one's about an earlier spell): this spell
        // waits as the shown timer's own, left unanswered, the user back at work at its end, asked once
        // that one is answered. A spell kept already is asked first, each on its own; one up to where
        // the user is seen again holds this one too.
        if (!keepsNotes() || !m_timeAwayChecked)
            return;
        auto from = laterSpellFrom(*running, awayFrom, end);
        if (const auto kept = questionsKeptFor(*running);
            !from && afterOwnQuestion && !kept.empty() && kept.back().awayFrom == m_pending.idle->idleStart)
            from = awayFrom;
        if (from && holdsTimeAway(std::max(*from, awayFrom), end))
            ProfileLastSeen::noteUnanswered(m_activeProfileID,
                                            {running->id(), std::max(*from, awayFrom), reasonText(reason), end, true},
                                            runsIn(context(), partsNamedSince()));
        return;
    }
    askAboutTimeAway(awayFrom, end, reason, workedAfter);
}

void AppModel::askAboutTimeAway(const QDateTime &start, const QDateTime &end, IdleEvent::Reason reason,
                                bool workedAfter)
{
    const auto running = caches().runningEntry();
    if (!running || m_pending.idle
        || !holdsTimeAway(heldFrom(start, *firstPartOfRun(context(), running, partsNamedSince())), end))
        return;
    m_timeAwayAsked = IdleEvent{QUuid::createUuid(), running, start, end, reason, workedAfter};
    followTimeAwayAsked();
    if (!isRunningUnitTests(launch()))
        emit mainWindowRequested();
}

bool AppModel::isAsked(const IdleEvent &event) const
{
    return m_pending.idle && m_pending.idle->id == event.id;
}

Outcome AppModel::keepIdleTime(const IdleEvent &event)
{
    // The timer runs on untouched; each day counts the part it ran on that day, also once stopped.
    if (isAsked(event))
        dismissIdleEvent();
    return Outcome::done();
}

Outcome AppModel::resolveIdleAsBreak(const IdleEvent &event)
{
    return endIdleTime(event, true);
}

Outcome AppModel::discardIdleTime(const IdleEvent &event)
{
    return endIdleTime(event, false);
}

Outcome AppModel::endIdleTime(const IdleEvent &event, bool asBreak)
{
    if (!isAsked(event))
        return Outcome::done();
    if (m_pending.idle->entryStopped)
        return endSpellOfStoppedRun(*m_pending.idle, asBreak);
    // As it stands now: a start moved since the question was shown may have narrowed it.
    const IdleEvent asked = *m_pending.idle;
    // An entry stopped in the meantime leaves nothing to answer.
    if (!stillRuns(asked.entry.get())) {
        dismissIdleEvent();
        return Outcome::done();
    }
    if (!isEntryEditable(*asked.entry))
        return Outcome::refused(textKey("entry.refusal.locked"));
    const auto breakSpans = breakSpansToStore(context(), asked, asBreak);
    if (!breakSpans)
        return Outcome::refused(textKey("store.refusal.not_saved"));
    // The timer's later spells, kept for the run that goes on after this one.
    auto laterSpells = questionsKeptFor(*asked.entry);
    std::erase_if(laterSpells, [&](const ProfileLastSeen::Unanswered &question) {
        return question.awayFrom <= m_timeAwayAsked.value_or(asked).idleStart;
    });
    std::optional<QScopedValueRollback<bool>> answering(std::in_place, m_answeringTimeAway, true);

    // Not clamped to the day: the break covers exactly the away period, filed under its first day.
    for (const auto &[from, until] : *breakSpans)
        context().insert(StoredBreak::init(QUuid::createUuid(), dayKey(LocalCalendar::startOfDay(from)), from, until,
                                           std::nullopt, BreakKind::regular));
    const auto inside = endRunWhereAwayBegan(asked.entry, asked.idleStart, asked.idleEnd).inside;
    // Back at work since, the user lets go of the time away alone: the run goes on from their return.
    // A later spell waiting may end the run before a midnight since: the run is split at those up to
    // its start only, so the spell stays within one run.
    std::shared_ptr<StoredEntry> resumed;
    if (asked.workedAfter && asked.idleEnd < AppClock::now())
        resumed =
            resumeRun(context(), *asked.entry, asked.idleEnd, std::nullopt,
                      laterSpells.empty() ? AppClock::now() : std::max(asked.idleEnd, laterSpells.front().awayFrom));
    Outcome outcome = Outcome::done();
    if (!inside.empty()) {
        outcome = deleteAndSave(
            asked.entry,
            [&] {
                // Removed with the timer, so a failure on the way takes them back with it.
                std::vector<SyncRecordReference> references;
                for (const auto &part : inside) {
                    references.push_back({SyncRecordKind::entry, part->id()});
                    if (part != asked.entry)
                        context().deleteRecord(part);
                }
                return references;
            },
            &AppModel::save);
    } else {
        outcome = Outcome::ofSave(save());
    }
    // A save that stopped the timer has closed the question already. A failed one took the answer back
    // with the rest of its changes: the question stays asked as it was, the error beside it, for the
    // user to answer again.
    if (outcome && resumed && keepsNotes()) {
        forgetQuestionKeptFor(*asked.entry);
        const auto runs = runsIn(context(), partsNamedSince());
        for (auto question : laterSpells) {
            question.entryID = resumed->id();
            ProfileLastSeen::noteUnanswered(m_activeProfileID, question, runs);
        }
    }
    answering.reset();
    if (outcome)
        noteAnswered();
    return outcome;
}

Outcome AppModel::endSpellOfStoppedRun(const IdleEvent &asked, bool asBreak)
{
    const auto last = asked.entry;
    if (!last || last->isDeleted() || last->isRunning()) {
        dismissIdleEvent();
        return Outcome::done();
    }
    // The parts of the run the spell lies in.
    std::vector<std::shared_ptr<StoredEntry>> parts;
    for (auto part = last; part; part = partCarriedOnLate(context(), *part, partsNamedSince())) {
        const auto start = part->startedAt();
        const auto end = part->endedAt();
        if (start && end && *start < asked.idleEnd && *end > asked.idleStart)
            parts.push_back(part);
    }
    for (const auto &part : parts) {
        if (!isEntryEditable(*part))
            return Outcome::refused(textKey("entry.refusal.locked"));
    }
    const auto breakSpans = breakSpansToStore(context(), asked, asBreak);
    if (!breakSpans)
        return Outcome::refused(textKey("store.refusal.not_saved"));
    std::optional<QScopedValueRollback<bool>> answering(std::in_place, m_answeringTimeAway, true);
    for (const auto &[from, until] : *breakSpans)
        context().insert(StoredBreak::init(QUuid::createUuid(), dayKey(LocalCalendar::startOfDay(from)), from, until,
                                           std::nullopt, BreakKind::regular));
    // The work before and after the spell stays: a part holding both is split, the part before made
    // anew and this one kept for the work after, where the run's later spells are noted.
    for (const auto &part : parts) {
        const QDateTime start = *part->startedAt();
        const QDateTime end = *part->endedAt();
        if (start < asked.idleStart && end > asked.idleEnd) {
            auto before = StoredEntry::init(QUuid::createUuid(), part->spentDate(), start, asked.idleStart,
                                            part->notes(), part->fromHome());
            before->setProject(part->project());
            before->setTask(part->task());
            context().insert(before);
            part->setInterval(asked.idleEnd, end);
        } else if (start < asked.idleStart) {
            part->stop(asked.idleStart);
        } else if (end > asked.idleEnd) {
            part->setInterval(asked.idleEnd, end);
        } else {
            if (SyncProvider *provider = syncProvider())
                provider->recordDeletion({SyncRecordKind::entry, part->id()});
            context().deleteRecord(part);
        }
    }
    const Outcome outcome = Outcome::ofSave(save());
    answering.reset();
    if (outcome)
        noteAnswered();
    return outcome;
}

AppModel::RunCut AppModel::endRunWhereAwayBegan(const std::shared_ptr<StoredEntry> &timer, const QDateTime &awayFrom,
                                                const QDateTime &awayUntil)
{
    RunCut cut{{}, nullptr, {}, awayFrom, awayUntil};
    // An entry away from its first minute (a timer carried over midnight, away since then) would
    // keep nothing but a row reading 0:00: it goes instead.
    const auto startedAt = timer->startedAt();
    if (!startedAt || startedAt->secsTo(awayFrom) >= shortestKeptSeconds) {
        // A run over a midnight ends in the part after it, which the editor must show to say where.
        const QUuid last = endOnEachDay(context(), *timer, awayFrom);
        cut.endsIn = timer;
        if (last != timer->id()) {
            try {
                if (const auto parts = context().fetch<StoredEntry>(FetchDescriptor(field("id") == last, {}, 1));
                    !parts.empty())
                    cut.endsIn = parts.front();
            } catch (const AppError &) {
                // Unread, the editor keeps the part it had open, which ends at the midnight.
            }
        }
        cut.ended.append(timer->id());
        m_unsavedRunCuts.push_back(cut);
        return cut;
    }
    // A run the clock carried over midnight may have begun its time away on an earlier day: the
    // parts inside it go too, and the one it began in ends there.
    cut.inside.push_back(timer);
    for (auto part = partContinued(context(), *timer, partsNamedSince()); part;
         part = partContinued(context(), *part, partsNamedSince())) {
        const auto partStart = part->startedAt();
        if (partStart && partStart->secsTo(awayFrom) < shortestKeptSeconds) {
            cut.inside.push_back(part);
            continue;
        }
        if (!cut.endsIn)
            cut.endsIn = part;
        if (part->endedAt() && *part->endedAt() > awayFrom) {
            part->stop(awayFrom);
            cut.ended.append(part->id());
        }
    }
    m_unsavedRunCuts.push_back(cut);
    return cut;
}

std::optional<QDateTime> AppModel::awayLeftUnanswered(const std::shared_ptr<StoredEntry> &timer)
{
    // Before the profile's check, or once it is left, the questions kept are not this session's.
    if (!keepsNotes() || !m_timeAwayChecked)
        return std::nullopt;
    // The question on screen, or set aside, is the user's to answer there: a stop meanwhile stands.
    for (const auto &asked : {m_timeAwayAsked, m_pending.idle}) {
        if (asked && asked->entry && asked->entry->id() == timer->id())
            return std::nullopt;
    }
    // The last spell kept: the user came back from each before it and worked on.
    const auto questions = questionsKeptFor(*timer);
    const auto question = questions.empty() ? std::nullopt : std::optional(questions.back());
    const QDateTime now = AppClock::now();
    if (!question || now <= question->awayFrom)
        return std::nullopt;
    const QDateTime from = heldFrom(question->awayFrom, *firstPartOfRun(context(), timer, partsNamedSince()));
    if (question->awayUntil && !holdsTimeAway(from, *question->awayUntil))
        return std::nullopt;
    // Seen back at work since it ended, the user worked with the timer up to the stop: only a time away
    // running up to the stop ends it where that began.
    if (question->backBesideAnother && *question->awayUntil < now && seenBackSince(*question->awayUntil, now))
        return std::nullopt;
    return from < now ? std::optional(from) : std::nullopt;
}

std::optional<ProfileLastSeen::Unanswered> AppModel::questionKeptFor(const StoredEntry &timer)
{
    auto questions = questionsKeptFor(timer);
    return questions.empty() ? std::nullopt : std::optional(std::move(questions.front()));
}

std::vector<ProfileLastSeen::Unanswered> AppModel::questionsKeptFor(const StoredEntry &timer)
{
    // The part itself first: asked again since the carry-over, a spell is noted with it.
    std::vector<ProfileLastSeen::Unanswered> questions = ProfileLastSeen::unansweredFor(m_activeProfileID, timer.id());
    for (auto part = partContinued(context(), timer, partsNamedSince()); part;
         part = partContinued(context(), *part, partsNamedSince())) {
        for (auto &question : ProfileLastSeen::unansweredFor(m_activeProfileID, part->id())) {
            if (std::none_of(questions.cbegin(), questions.cend(), [&](const ProfileLastSeen::Unanswered &known) {
                    return known.awayFrom == question.awayFrom;
                }))
                questions.push_back(std::move(question));
        }
    }
    std::stable_sort(questions.begin(), questions.end(),
                     [](const ProfileLastSeen::Unanswered &a, const ProfileLastSeen::Unanswered &b) {
                         return a.awayFrom < b.awayFrom;
                     });
    return questions;
}

std::optional<QDateTime> AppModel::laterSpellFrom(const StoredEntry &timer, const std::optional<QDateTime> &seen,
                                                  const QDateTime &until)
{
    const auto questions = questionsKeptFor(timer);
    if (questions.empty())
        return seen;
    const auto &last = questions.back();
    // Never seen at work after its end, the user may never have come back: it runs on up to where it
    // is asked, and holds any later spell.
    if (!last.awayUntil || (!last.backBesideAnother && !(last.seenAfter && *last.seenAfter < until)))
        return std::nullopt;
    QDateTime from = *last.awayUntil;
    // Seen at the return from the spell itself says nothing of where it began.
    for (const auto &moment : {seen, last.seenAfter}) {
        if (moment && *moment > from && *moment < until)
            from = *moment;
    }
    return from;
}

void AppModel::forgetQuestionKeptFor(const StoredEntry &timer, const std::optional<QDateTime> &awayFrom)
{
    ProfileLastSeen::forgetUnanswered(m_activeProfileID, timer.id(), awayFrom);
    for (auto part = partContinued(context(), timer, partsNamedSince()); part;
         part = partContinued(context(), *part, partsNamedSince()))
        ProfileLastSeen::forgetUnanswered(m_activeProfileID, part->id(), awayFrom);
}

void AppModel::dismissIdleEvent()
{
    if (m_pending.idle)
        noteAnswered();
}

void AppModel::noteAnswered()
{
    closeIdleQuestion();
    // The user is back at work. Not for a profile already left.
    if (!m_timeAwayChecked || !keepsNotes())
        return;
    m_lastSeen.notice(AppClock::now(), AppClock::now());
    writeLastSeen();
    // Another timer that runs on, its question left unanswered, is asked about now.
    askQuestionKeptForRunningTimer();
}

void AppModel::dropIdleQuestion()
{
    m_timeAwayAsked.reset();
    if (m_pending.idle) {
        PendingState pending = m_pending;
        pending.idle.reset();
        setPending(pending);
    }
}

void AppModel::closeIdleQuestion(bool timerStopped)
{
    // Also one set aside, with nothing on screen.
    const auto event = m_timeAwayAsked ? m_timeAwayAsked : m_pending.idle;
    const auto askedAbout = event ? event->entry : nullptr;
    dropIdleQuestion();
    // A profile already left asks it again. Answered, the timer's later spells wait for their turn.
    if (!askedAbout || !m_timeAwayChecked || !keepsNotes())
        return;
    if (!timerStopped) {
        forgetQuestionKeptFor(*askedAbout, event->idleStart);
        return;
    }
    // The spells the user's stop keeps to be asked stay.
    for (const auto &kept : questionsKeptFor(*askedAbout)) {
        if (!kept.timerStopped)
            ProfileLastSeen::forgetUnanswered(m_activeProfileID, kept.entryID, kept.awayFrom);
    }
}

void AppModel::followTimeAwayAsked(bool dataReplaced)
{
    if (!m_timeAwayAsked)
        return;
    if (m_timeAwayAsked->entryStopped) {
        const auto &entry = m_timeAwayAsked->entry;
        // Gone, or read again from replaced data: kept, it is asked again while its run is there.
        if (dataReplaced || !entry || entry->isDeleted() || entry->isRunning()) {
            dropIdleQuestion();
            return;
        }
        if (m_pending.idle != m_timeAwayAsked) {
            PendingState pending = m_pending;
            pending.idle = m_timeAwayAsked;
            setPending(pending);
        }
        return;
    }
    const auto asked = m_timeAwayAsked->entry;
    const auto running = caches().runningEntry();
    // The same timer read again from replaced data (a restore, a sync pull) is still the one asked about.
    const bool readAgain = asked && running && running->id() == asked->id();
    if (!stillRuns(asked.get()) && !readAgain) {
        // Stopped by any path: no answer is left to give, and the stop's end stands. One set aside by a
        // start moved past it stays noted, so a restore or a pull that brings the old start back asks
        // it again instead of keeping that time as work. Gone with data replaced by a restore, nobody
        // stopped it: its question stays saved, and a restore that brings it back asks it again.
        if (m_pending.idle && !dataReplaced)
            closeIdleQuestion(true);
        else
            dropIdleQuestion();
        return;
    }
    if (readAgain)
        m_timeAwayAsked->entry = running;
    // A start moved (in the editor, or by a sync pull) into the time away leaves only the part after it
    // in the timer, and one moved past it none: an answer must not end the timer before its start.
    // Moved earlier again, the timer holds the time away again, from where it began at the earliest.
    IdleEvent asItStands = *m_timeAwayAsked;
    asItStands.idleStart =
        heldFrom(m_timeAwayAsked->idleStart, *firstPartOfRun(context(), asItStands.entry, partsNamedSince()));
    PendingState pending = m_pending;
    pending.idle = holdsTimeAway(asItStands.idleStart, asItStands.idleEnd) ? std::optional(asItStands) : std::nullopt;
    if (pending == m_pending)
        return;
    setPending(pending);
    if (!keepsNotes())
        return;
    // Kept until answered or its timer stops, whole, also while set aside, so a quit, a switch, a
    // restore or a crash before then asks again about all of it the timer holds. Where the user was
    // seen at work after it stays known: a later spell begins there.
    std::optional<QDateTime> seenAfter;
    for (const auto &kept : questionsKeptFor(*m_timeAwayAsked->entry)) {
        if (kept.awayFrom == m_timeAwayAsked->idleStart && kept.awayUntil == m_timeAwayAsked->idleEnd)
            seenAfter = kept.seenAfter;
    }
    ProfileLastSeen::noteUnanswered(m_activeProfileID,
                                    {m_timeAwayAsked->entry->id(), m_timeAwayAsked->idleStart,
                                     reasonText(m_timeAwayAsked->reason), m_timeAwayAsked->idleEnd,
                                     m_timeAwayAsked->workedAfter, seenAfter},
                                    runsIn(context(), partsNamedSince()));
}

void AppModel::simulateIdle()
{
    const QDateTime now = AppClock::now();
    presentIdleEvent(now.addSecs(-simulatedIdleSeconds), now, IdleEvent::Reason::idle);
}

void AppModel::simulateSleepReturn()
{
    const QDateTime now = AppClock::now();
    presentIdleEvent(now.addSecs(-simulatedSleepSeconds), now, IdleEvent::Reason::sleep);
}
