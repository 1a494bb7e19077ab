#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QUuid>
#include <optional>

// When the application last noticed the user at work in a profile and with which timer running, and
// the question about the profile's running timer that the user has not answered yet. Kept
// application-wide per profile, as the profile's reminder state is, so a timer left running there is
// never asked about from before that moment, and an unanswered question is asked again whole, also
// after a quit, a crash and a move between time zones.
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

    bool operator==(const Unanswered &) const = default;
    QJsonValue toJson() const;
    static std::optional<Unanswered> fromJson(const QJsonValue &json);
};

QString storageKey(const QUuid &profileID);
// The timer the moment was noted with.
QString timerKey(const QUuid &profileID);
// The moments noted with the timers that ran before that one, as the version before kept them.
QString earlierTimersKey(const QUuid &profileID);
// The last moment noted with each timer that was kept for it (see note()), the most recent first.
QString keptTimersKey(const QUuid &profileID);
QString unansweredKey(const QUuid &profileID);
// None when never noted or not readable.
std::optional<QDateTime> read(const QUuid &profileID);
// The last moment noted with that timer running: the user seen at work with another timer (one since
// stopped, or one running before a restore brought this one back) says nothing of when they left this
// one. A moment noted without a timer counts for any.
std::optional<QDateTime> readFor(const QUuid &profileID, const QUuid &timerID);
// `keptForTimer`: the moment bounds the timer's time away later than the midnight after its start
// does, so it stays known for that timer also once others are seen since. Any other moment says no
// more than that midnight once another timer is noted.
void note(const QUuid &profileID, const QDateTime &moment, const std::optional<QUuid> &timerID = std::nullopt,
          bool keptForTimer = false);
std::optional<Unanswered> unanswered(const QUuid &profileID);
void noteUnanswered(const QUuid &profileID, const Unanswered &question);
void forgetUnanswered(const QUuid &profileID);
// The moment and the question.
void forget(const QUuid &profileID);

} // namespace ProfileLastSeen
