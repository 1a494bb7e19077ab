#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <vector>

// When the application last noticed the user at work in a profile and with which timer running, and
// the questions about the profile's running timers that the user has not answered yet, one per
// spell away of each timer. Kept application-wide per profile, as the profile's reminder state is, so a timer left
// running there is never asked about from before that moment, and an unanswered question is asked
// again whole, also after a quit, a crash and a move between time zones.
namespace ProfileLastSeen {

// A question asked about a running timer of the profile and not answered yet: the timer, where its
// time away began and ended and why it was asked. Also kept while set aside (the timer's start moved
// past its end), so a start moved back into it asks again, and while other timers run, as a restore
// or a sync pull may bring its timer back. The moment last seen stays as it is until it is answered.
struct Unanswered {
    QUuid entryID;
    QDateTime awayFrom;
    // Why it was asked, as the model names it.
    QString reason;
    // Where the user came back, as the question said; none when kept by an older version.
    std::optional<QDateTime> awayUntil;
    // The user came back at `awayUntil` and was at work since, before being asked (beside another
    // timer shown, or while another timer's question was up): the time since is none of the time away.
    // A question asked about the timer shown has no such end of its own: asked again, it runs up to
    // where the user is seen again.
    bool backBesideAnother = false;
    // The last moment the user was seen at work after `awayUntil`: a later spell away of the timer
    // begins there at the earliest, also when nothing else was written since (another question was up).
    std::optional<QDateTime> seenAfter = std::nullopt;
    // The user stopped the timer with this spell unanswered: it is asked about the stopped entry,
    // whose time it still holds as work until answered.
    bool timerStopped = false;

    bool operator==(const Unanswered &) const = default;
    QJsonValue toJson() const;
    static std::optional<Unanswered> fromJson(const QJsonValue &json);
};

// A spell away noted while the profile's running timer could not be read, held until it reads again:
// the timer that ran when it began (none when none was read before), where it began and ended and
// why. Kept so a quit, a switch or a crash before the timer reads leaves it to be asked after all.
struct HeldSpell {
    std::optional<QUuid> timerID;
    QDateTime from;
    QDateTime until;
    // Why it was noted, as the model names it.
    QString reason;

    bool operator==(const HeldSpell &) const = default;
    QJsonValue toJson() const;
    static std::optional<HeldSpell> fromJson(const QJsonValue &json);
};

QString storageKey(const QUuid &profileID);
// The timer the moment was noted with.
QString timerKey(const QUuid &profileID);
// The moments noted with the timers that ran before that one, as the version before kept them.
QString earlierTimersKey(const QUuid &profileID);
// The last moment noted with each timer that was kept for it (see note()), the most recent first.
QString keptTimersKey(const QUuid &profileID);
// The one question the versions before kept.
QString unansweredKey(const QUuid &profileID);
QString unansweredByTimerKey(const QUuid &profileID);
// When this version first opened the profile: each part the clock carried on past a midnight since
// then is named after the part before it, and only what was made before needs reading by its work.
QString partsNamedSinceKey(const QUuid &profileID);
std::optional<QDateTime> partsNamedSince(const QUuid &profileID);
// Noted once: later openings keep the first moment, unless it lies after theirs (a clock set back).
void notePartsNamedSince(const QUuid &profileID, const QDateTime &moment);
// An entry this version made at `moment`: a moment noted after it (by a clock set ahead, set right
// since) comes back to it. Nothing when none is noted yet: the next opening notes it.
void notePartMade(const QUuid &profileID, const QDateTime &moment);
// None when never noted or not readable.
std::optional<QDateTime> read(const QUuid &profileID);
// The last moment noted with that timer running: the user seen at work with another timer (one since
// stopped, or one running before a restore brought this one back) says nothing of when they left this
// one. A moment noted without a timer counts for any.
std::optional<QDateTime> readFor(const QUuid &profileID, const QUuid &timerID);
// `keptForTimer`: the moment bounds the timer's time away later than the midnight after its start
// does, so it stays known for that timer also once others are seen since: always while `stillRuns`
// says it runs (itself or its run), and once stopped while it is among the last few stopped, which a
// restore or a pull may bring back. Without `stillRuns`, all stay. Any other moment says no more than
// that midnight once another timer is noted.
void note(const QUuid &profileID, const QDateTime &moment, const std::optional<QUuid> &timerID = std::nullopt,
          bool keptForTimer = false, const std::function<bool(const QUuid &)> &stillRuns = {});
// The questions kept, the most recently noted first.
std::vector<Unanswered> unansweredQuestions(const QUuid &profileID);
// The questions kept for that timer, its earliest spell first: each is asked in turn.
std::vector<Unanswered> unansweredFor(const QUuid &profileID, const QUuid &timerID);
// The question kept for that timer's earliest spell.
std::optional<Unanswered> unanswered(const QUuid &profileID, const QUuid &timerID);
// Keeps the question in place of the one kept for the same spell (its timer and start) before; the
// timer's other spells stay. Another timer's questions stay while `stillRuns` says that timer still
// runs (without it, whatever runs), and once it is not, while it is among the last few timers noted,
// all its spells together: a restore or a pull may bring the timer back. An answer, or a stop by the
// user, forgets it (forgetUnanswered).
void noteUnanswered(const QUuid &profileID, const Unanswered &question,
                    const std::function<bool(const QUuid &)> &stillRuns = {});
// Only the questions kept for that timer, or only its spell from `awayFrom`: one answered leaves
// the others for their spells.
void forgetUnanswered(const QUuid &profileID, const QUuid &timerID,
                      const std::optional<QDateTime> &awayFrom = std::nullopt);
QString heldSpellsKey(const QUuid &profileID);
// The spells held for the profile, in the order noted.
std::vector<HeldSpell> heldSpells(const QUuid &profileID);
void noteHeldSpell(const QUuid &profileID, const HeldSpell &spell);
void forgetHeldSpells(const QUuid &profileID);
// The moments, the questions and the spells held.
void forget(const QUuid &profileID);

} // namespace ProfileLastSeen
