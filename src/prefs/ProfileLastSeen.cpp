/*
 * Stores, per profile, when the user was last seen and with which timer, together with unanswered
 * questions and held spells, as separate values in appDefaults(). Each kind has its own key ending
 * in the profile's UUID, and lists are wrapped in small structs that turn themselves into JSON
 * arrays and back. A change to a list reads it whole, edits the copy and writes it back. Kept
 * moments and questions each have an older key, read only while the newer key is absent and
 * removed once the newer one is written. The order inside those two lists is recency, and trimming
 * depends on it.
 */
#include "ProfileLastSeen.h"

#include "AppDefaults.h"
#include "text/JsonRead.h"
#include "text/UuidText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <vector>

namespace ProfileLastSeen {

namespace {

// The moments kept for timers no longer running, the most recent first: a restore or a pull may bring
// one of them back running, most likely one of the last few.
constexpr int keptStoppedTimers = 8;

// note() erases a timer's former pair before it adds a new one, so a timer it keeps has a single
// moment in the list.
struct SeenWithTimer {
    QUuid timerID;
    QDateTime moment;
};

// The most recent first.
struct EarlierTimers {
    // The order carries meaning, as note() inserts at the front and counts stopped timers from
    // there; the JSON array has to preserve it.
    std::vector<SeenWithTimer> seen;

    QJsonValue toJson() const
    {
        QJsonArray array;
        for (const auto &[timerID, moment] : seen)
            array.append(QJsonObject{{QStringLiteral("timer"), uuidLower(timerID)},
                                     {QStringLiteral("at"), JsonCoding<QDateTime>::encode(moment)}});
        return array;
    }
    static std::optional<EarlierTimers> fromJson(const QJsonValue &json)
    {
        EarlierTimers timers;
        // toArray() gives an empty array for JSON of another type, so such a value reads as an
        // empty list and not as a failure.
        for (const QJsonValue &item : json.toArray()) {
            const QJsonObject object = item.toObject();
            const auto text = JsonRead::string(object.value(QStringLiteral("timer")));
            const auto timerID = text ? uuidFromText(*text) : std::nullopt;
            const auto moment = JsonCoding<QDateTime>::decode(object.value(QStringLiteral("at")));
            // One unreadable item costs only its own timer.
            if (timerID && moment && moment->isValid())
                timers.seen.push_back({*timerID, *moment});
        }
        return timers;
    }
};

// None covers two cases, no timer noted and a stored text that is no UUID; readFor() tells them
// apart by asking whether the key exists.
std::optional<QUuid> notedTimer(const QUuid &profileID)
{
    const auto noted = appDefaults().stringValue(timerKey(profileID));
    return noted ? uuidFromText(*noted) : std::nullopt;
}

// The moments kept for their timers; until this version first notes one, as the version before kept
// them.
EarlierTimers keptTimers(const QUuid &profileID)
{
    const bool byVersionBefore = !appDefaults().contains(keptTimersKey(profileID));
    // The presence of the newer key decides, not its content: an empty or unreadable list there
    // counts as empty, and timers trimmed from it cannot return from the older key.
    return readDefaultsJSON<EarlierTimers>(byVersionBefore ? earlierTimersKey(profileID) : keptTimersKey(profileID))
        .value_or(EarlierTimers{});
}

// The questions kept, one per spell away of each timer, the most recently noted first.
struct UnansweredQuestions {
    // noteUnanswered() identifies a question by its entryID and awayFrom together, so one timer
    // may appear here several times with different starts.
    std::vector<Unanswered> questions;

    QJsonValue toJson() const
    {
        QJsonArray array;
        for (const Unanswered &question : questions)
            array.append(question.toJson());
        return array;
    }
    static std::optional<UnansweredQuestions> fromJson(const QJsonValue &json)
    {
        UnansweredQuestions kept;
        // One unreadable item costs only its own timer's question.
        for (const QJsonValue &item : json.toArray()) {
            if (auto question = Unanswered::fromJson(item))
                kept.questions.push_back(std::move(*question));
        }
        return kept;
    }
};

// Until this version first notes one, the one question the version before kept.
UnansweredQuestions unansweredKept(const QUuid &profileID)
{
    // A list that cannot be read counts as empty here; it does not fall back to the single
    // question under the older key.
    if (appDefaults().contains(unansweredByTimerKey(profileID)))
        return readDefaultsJSON<UnansweredQuestions>(unansweredByTimerKey(profileID)).value_or(UnansweredQuestions{});
    UnansweredQuestions kept;
    if (auto question = readDefaultsJSON<Unanswered>(unansweredKey(profileID)))
        kept.questions.push_back(std::move(*question));
    return kept;
}

void keepUnanswered(const QUuid &profileID, const UnansweredQuestions &kept)
{
    // The list is written before the older key is removed, so at no point between the two steps
    // are both keys without the questions.
    writeDefaultsJSON<UnansweredQuestions>(unansweredByTimerKey(profileID), kept);
    appDefaults().remove(unansweredKey(profileID));
}

// Held in the order noted, oldest first, because noteHeldSpell() appends; unlike the two lists
// above, this one is not trimmed.
struct HeldSpells {
    std::vector<HeldSpell> spells;

    QJsonValue toJson() const
    {
        QJsonArray array;
        for (const HeldSpell &spell : spells)
            array.append(spell.toJson());
        return array;
    }
    static std::optional<HeldSpells> fromJson(const QJsonValue &json)
    {
        HeldSpells held;
        // One unreadable item costs only its own spell.
        for (const QJsonValue &item : json.toArray()) {
            if (auto spell = HeldSpell::fromJson(item))
                held.spells.push_back(std::move(*spell));
        }
        return held;
    }
};

} // namespace

QJsonValue HeldSpell::toJson() const
{
    QJsonObject object{{QStringLiteral("from"), JsonCoding<QDateTime>::encode(from)},
                       {QStringLiteral("until"), JsonCoding<QDateTime>::encode(until)},
                       {QStringLiteral("reason"), reason}};
    // Leaving the key out is what says that no timer was known: fromJson() treats a key that is
    // present as a timer it must be able to read, and gives up the spell otherwise.
    if (timerID)
        object.insert(QStringLiteral("timer"), uuidLower(*timerID));
    return object;
}

std::optional<HeldSpell> HeldSpell::fromJson(const QJsonValue &json)
{
    const QJsonObject object = json.toObject();
    const auto from = JsonCoding<QDateTime>::decode(object.value(QStringLiteral("from")));
    const auto until = JsonCoding<QDateTime>::decode(object.value(QStringLiteral("until")));
    const auto reason = JsonRead::string(object.value(QStringLiteral("reason")));
    if (!from || !from->isValid() || !until || !until->isValid() || !reason)
        return std::nullopt;
    // A timer named but unreadable is no timer known: the spell is never asked about another one.
    std::optional<QUuid> timerID;
    if (object.contains(QStringLiteral("timer"))) {
        const auto text = JsonRead::string(object.value(QStringLiteral("timer")));
        timerID = text ? uuidFromText(*text) : std::nullopt;
        if (!timerID)
            return std::nullopt;
    }
    return HeldSpell{timerID, *from, *until, *reason};
}

// Flags and optional moments are written only when set; fromJson() reads an absent key as false or
// none.
QJsonValue Unanswered::toJson() const
{
    QJsonObject object{{QStringLiteral("entry"), uuidLower(entryID)},
                       {QStringLiteral("awayFrom"), JsonCoding<QDateTime>::encode(awayFrom)},
                       {QStringLiteral("reason"), reason}};
    if (awayUntil)
        object.insert(QStringLiteral("awayUntil"), JsonCoding<QDateTime>::encode(*awayUntil));
    if (backBesideAnother)
        object.insert(QStringLiteral("backBesideAnother"), true);
    if (seenAfter)
        object.insert(QStringLiteral("seenAfter"), JsonCoding<QDateTime>::encode(*seenAfter));
    if (timerStopped)
        object.insert(QStringLiteral("timerStopped"), true);
    return object;
}

std::optional<Unanswered> Unanswered::fromJson(const QJsonValue &json)
{
    const QJsonObject object = json.toObject();
    const auto entry = JsonRead::string(object.value(QStringLiteral("entry")));
    const auto entryID = entry ? uuidFromText(*entry) : std::nullopt;
    const auto awayFrom = JsonCoding<QDateTime>::decode(object.value(QStringLiteral("awayFrom")));
    const auto reason = JsonRead::string(object.value(QStringLiteral("reason")));
    // The timer and the start are what noteUnanswered() and forgetUnanswered() match on, so an
    // item lacking either could be neither replaced nor answered.
    if (!entryID || !awayFrom || !awayFrom->isValid() || !reason)
        return std::nullopt;
    auto awayUntil = JsonCoding<QDateTime>::decode(object.value(QStringLiteral("awayUntil")));
    // The end is optional, so an invalid one is dropped alone and the question survives without
    // it.
    if (awayUntil && !awayUntil->isValid())
        awayUntil.reset();
    // This flag and seenAfter describe the time after awayUntil and mean nothing without it: an
    // item with the flag true but no valid end reads back with false and no seenAfter.
    const bool backBesideAnother = awayUntil && object.value(QStringLiteral("backBesideAnother")).toBool();
    auto seenAfter =
        awayUntil ? JsonCoding<QDateTime>::decode(object.value(QStringLiteral("seenAfter"))) : std::nullopt;
    if (seenAfter && !seenAfter->isValid())
        seenAfter.reset();
    // The values are matched to the members by position. Swapping the two optional moments or the
    // two flags would still compile, so a change to the struct's order must be made here too.
    return Unanswered{*entryID,  *awayFrom, *reason, awayUntil, backBesideAnother, seenAfter,
                      object.value(QStringLiteral("timerStopped")).toBool()};
}

// These prefixes are the names under which values are already stored; changing one, or the upper
// case of the UUID, would leave the existing values unread. Timer IDs inside the values are lower
// case instead.
QString storageKey(const QUuid &profileID)
{
    return QStringLiteral("lastSeen.") + uuidUpper(profileID);
}

// Exists only while the latest moment was noted with a timer; its absence makes that moment count
// for any timer in readFor().
QString timerKey(const QUuid &profileID)
{
    return QStringLiteral("lastSeenTimer.") + uuidUpper(profileID);
}

QString earlierTimersKey(const QUuid &profileID)
{
    return QStringLiteral("lastSeenEarlierTimers.") + uuidUpper(profileID);
}

QString keptTimersKey(const QUuid &profileID)
{
    return QStringLiteral("lastSeenKeptTimers.") + uuidUpper(profileID);
}

QString unansweredKey(const QUuid &profileID)
{
    return QStringLiteral("unansweredAway.") + uuidUpper(profileID);
}

QString unansweredByTimerKey(const QUuid &profileID)
{
    return QStringLiteral("unansweredAwayByTimer.") + uuidUpper(profileID);
}

QString partsNamedSinceKey(const QUuid &profileID)
{
    return QStringLiteral("partsNamedSince.") + uuidUpper(profileID);
}

std::optional<QDateTime> partsNamedSince(const QUuid &profileID)
{
    // An invalid moment counts as none, so the next notePartsNamedSince() replaces it.
    const auto moment = readDefaultsJSON<QDateTime>(partsNamedSinceKey(profileID));
    return moment && moment->isValid() ? moment : std::nullopt;
}

void notePartsNamedSince(const QUuid &profileID, const QDateTime &moment)
{
    // A first moment noted by a clock set ahead lies in the future once the clock is set right: no
    // part was named after now, so it comes back to now, and never moves forward.
    if (const auto since = partsNamedSince(profileID); !since || *since > moment)
        writeDefaultsJSON<QDateTime>(partsNamedSinceKey(profileID), moment);
}

void notePartMade(const QUuid &profileID, const QDateTime &moment)
{
    // With 12:00 noted, a part made at 11:00 moves the moment back to 11:00, while one made at
    // 13:00 leaves it.
    if (const auto since = partsNamedSince(profileID); since && *since > moment)
        writeDefaultsJSON<QDateTime>(partsNamedSinceKey(profileID), moment);
}

std::optional<QDateTime> read(const QUuid &profileID)
{
    const auto moment = readDefaultsJSON<QDateTime>(storageKey(profileID));
    return moment && moment->isValid() ? moment : std::nullopt;
}

std::optional<QDateTime> readFor(const QUuid &profileID, const QUuid &timerID)
{
    const auto moment = read(profileID);
    // The key's existence is asked first because notedTimer() also gives none for an unreadable
    // ID. Such an ID equals no timer, so the moment is not credited to whichever timer is asked
    // about.
    if (moment && (!appDefaults().contains(timerKey(profileID)) || notedTimer(profileID) == timerID))
        return moment;
    const EarlierTimers kept = keptTimers(profileID);
    // Reached when the latest moment belongs to another timer. If A is noted at 9:00 with
    // keptForTimer and B at 10:00 without, A still gives 9:00 from this list; once C is noted at
    // 11:00, B gives none.
    const auto found = std::find_if(kept.seen.cbegin(), kept.seen.cend(),
                                    [&](const SeenWithTimer &seen) { return seen.timerID == timerID; });
    return found != kept.seen.cend() ? std::optional(found->moment) : std::nullopt;
}

void note(const QUuid &profileID, const QDateTime &moment, const std::optional<QUuid> &timerID, bool keptForTimer,
          const std::function<bool(const QUuid &)> &stillRuns)
{
    // The version before kept a timer's last moment once another was noted, whatever it said.
    const bool byVersionBefore = !appDefaults().contains(keptTimersKey(profileID));
    EarlierTimers kept = keptTimers(profileID);
    // Moves the timer to the front with its new moment. Erasing its former pair first keeps one
    // moment per timer and the list in order of recency.
    const auto keep = [&](const QUuid &keptTimer, const QDateTime &keptMoment) {
        std::erase_if(kept.seen, [&](const SeenWithTimer &seen) { return seen.timerID == keptTimer; });
        kept.seen.insert(kept.seen.begin(), {keptTimer, keptMoment});
    };
    // Both are read before the writes at the end replace them; read later, they would give the new
    // moment and timer.
    const auto latest = read(profileID);
    const auto latestTimer = notedTimer(profileID);
    // A call without a timer differs from the stored one as well, so the former moment is carried
    // over then too. For the same timer, the new moment simply takes its place.
    if (byVersionBefore && latest && latestTimer && latestTimer != timerID)
        keep(*latestTimer, *latest);
    // Kept while its run runs, whatever else is noted since: a backup or a pull may bring the timer
    // back running meanwhile. A timer stopped is asked about no more.
    if (timerID && keptForTimer) {
        keep(*timerID, moment);
        if (stillRuns) {
            int stopped = 0;
            // The list is walked from the front, so the stopped timers noted longest ago go: of
            // ten stopped ones, the ninth and tenth are erased. The counter is raised last in the
            // condition, so the timer being noted and those still running use up no place. It
            // lives outside the lambda because the algorithm may copy its predicate.
            std::erase_if(kept.seen, [&](const SeenWithTimer &seen) {
                return seen.timerID != *timerID && !stillRuns(seen.timerID) && ++stopped > keptStoppedTimers;
            });
        }
    }
    if (byVersionBefore || (timerID && keptForTimer)) {
        // Written at the first call even when the list is empty: creating the key is what ends the
        // reading of the older one, which can then be removed.
        writeDefaultsJSON<EarlierTimers>(keptTimersKey(profileID), kept);
        appDefaults().remove(earlierTimersKey(profileID));
    }
    writeDefaultsJSON<QDateTime>(storageKey(profileID), moment);
    // Without a timer the key has to go, or readFor() would tie this moment to the timer noted
    // before.
    if (timerID)
        appDefaults().setValue(timerKey(profileID), uuidLower(*timerID));
    else
        appDefaults().remove(timerKey(profileID));
}

std::vector<Unanswered> unansweredQuestions(const QUuid &profileID)
{
    return unansweredKept(profileID).questions;
}

std::vector<Unanswered> unansweredFor(const QUuid &profileID, const QUuid &timerID)
{
    std::vector<Unanswered> questions = unansweredKept(profileID).questions;
    std::erase_if(questions, [&](const Unanswered &question) { return question.entryID != timerID; });
    // The stored order is by when questions were noted, not by when the spells began: one from
    // 14:00 may stand before one from 9:00, and this puts 9:00 first.
    std::stable_sort(questions.begin(), questions.end(),
                     [](const Unanswered &a, const Unanswered &b) { return a.awayFrom < b.awayFrom; });
    return questions;
}

std::optional<Unanswered> unanswered(const QUuid &profileID, const QUuid &timerID)
{
    auto questions = unansweredFor(profileID, timerID);
    return questions.empty() ? std::nullopt : std::optional(std::move(questions.front()));
}

void noteUnanswered(const QUuid &profileID, const Unanswered &question,
                    const std::function<bool(const QUuid &)> &stillRuns)
{
    UnansweredQuestions kept = unansweredKept(profileID);
    // Those of timers no longer running stay, the last few timers with all their spells: a restore or
    // a pull may bring one back, and a spell let go alone would leave its time as work unasked.
    std::vector<QUuid> stoppedKept;
    // The same spell is tested first, so its former copy goes whether or not its timer runs. The
    // remaining tests decide about the other questions, from the most recently noted on.
    std::erase_if(kept.questions, [&](const Unanswered &other) {
        if (other.entryID == question.entryID && other.awayFrom == question.awayFrom)
            return true;
        if (!stillRuns || stillRuns(other.entryID))
            return false;
        // A stopped timer takes one place however many spells it has: with spells from 9:00 and
        // 11:00 it counts once, and both stay.
        if (std::find(stoppedKept.cbegin(), stoppedKept.cend(), other.entryID) != stoppedKept.cend())
            return false;
        // With eight stopped timers already holding places, the questions of a ninth go; as the
        // list begins with the latest, that one was noted longer ago.
        if (stoppedKept.size() >= size_t(keptStoppedTimers))
            return true;
        stoppedKept.push_back(other.entryID);
        return false;
    });
    // Inserted after the trimming, so the new question cannot fall to the limit itself.
    kept.questions.insert(kept.questions.begin(), question);
    keepUnanswered(profileID, kept);
}

void forgetUnanswered(const QUuid &profileID, const QUuid &timerID, const std::optional<QDateTime> &awayFrom)
{
    UnansweredQuestions kept = unansweredKept(profileID);
    // Without awayFrom, every spell of the timer matches. When nothing was erased, nothing is
    // written and a question under the older key stays where it is.
    if (std::erase_if(kept.questions,
                      [&](const Unanswered &question) {
                          return question.entryID == timerID && (!awayFrom || question.awayFrom == *awayFrom);
                      })
        == 0)
        return;
    // Both keys are removed: with the list's key gone, a question left under the older one would
    // be read again by unansweredKept().
    if (kept.questions.empty()) {
        appDefaults().remove(unansweredByTimerKey(profileID));
        appDefaults().remove(unansweredKey(profileID));
    } else {
        keepUnanswered(profileID, kept);
    }
}

QString heldSpellsKey(const QUuid &profileID)
{
    return QStringLiteral("heldSpells.") + uuidUpper(profileID);
}

std::vector<HeldSpell> heldSpells(const QUuid &profileID)
{
    return readDefaultsJSON<HeldSpells>(heldSpellsKey(profileID)).value_or(HeldSpells{}).spells;
}

void noteHeldSpell(const QUuid &profileID, const HeldSpell &spell)
{
    HeldSpells held{heldSpells(profileID)};
    held.spells.push_back(spell);
    writeDefaultsJSON<HeldSpells>(heldSpellsKey(profileID), held);
}

void forgetHeldSpells(const QUuid &profileID)
{
    // Asked at every tick of the clock: nothing is written when nothing is held.
    if (appDefaults().contains(heldSpellsKey(profileID)))
        appDefaults().remove(heldSpellsKey(profileID));
}

// Covers each key built in this namespace; a new one needs its removal added here, or its value
// outlives the rest. With the kept list's key gone, the next note() creates it afresh.
void forget(const QUuid &profileID)
{
    forgetHeldSpells(profileID);
    appDefaults().remove(storageKey(profileID));
    appDefaults().remove(timerKey(profileID));
    appDefaults().remove(earlierTimersKey(profileID));
    appDefaults().remove(keptTimersKey(profileID));
    appDefaults().remove(unansweredKey(profileID));
    appDefaults().remove(unansweredByTimerKey(profileID));
    appDefaults().remove(partsNamedSinceKey(profileID));
}

} // namespace ProfileLastSeen
