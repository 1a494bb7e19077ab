#include "ProfileLastSeen.h"

#include "AppDefaults.h"
#include "text/JsonRead.h"
#include "text/UuidText.h"

#include <QJsonObject>

namespace ProfileLastSeen {

QJsonValue Unanswered::toJson() const
{
    QJsonObject object{{QStringLiteral("entry"), uuidLower(entryID)},
                       {QStringLiteral("awayFrom"), JsonCoding<QDateTime>::encode(awayFrom)},
                       {QStringLiteral("reason"), reason}};
    if (awayUntil)
        object.insert(QStringLiteral("awayUntil"), JsonCoding<QDateTime>::encode(*awayUntil));
    return object;
}

std::optional<Unanswered> Unanswered::fromJson(const QJsonValue &json)
{
    const QJsonObject object = json.toObject();
    const auto entry = JsonRead::string(object.value(QStringLiteral("entry")));
    const auto entryID = entry ? uuidFromText(*entry) : std::nullopt;
    const auto awayFrom = JsonCoding<QDateTime>::decode(object.value(QStringLiteral("awayFrom")));
    const auto reason = JsonRead::string(object.value(QStringLiteral("reason")));
    if (!entryID || !awayFrom || !awayFrom->isValid() || !reason)
        return std::nullopt;
    auto awayUntil = JsonCoding<QDateTime>::decode(object.value(QStringLiteral("awayUntil")));
    if (awayUntil && !awayUntil->isValid())
        awayUntil.reset();
    return Unanswered{*entryID, *awayFrom, *reason, awayUntil};
}

QString storageKey(const QUuid &profileID)
{
    return QStringLiteral("lastSeen.") + uuidUpper(profileID);
}

QString timerKey(const QUuid &profileID)
{
    return QStringLiteral("lastSeenTimer.") + uuidUpper(profileID);
}

QString unansweredKey(const QUuid &profileID)
{
    return QStringLiteral("unansweredAway.") + uuidUpper(profileID);
}

std::optional<QDateTime> read(const QUuid &profileID)
{
    const auto moment = readDefaultsJSON<QDateTime>(storageKey(profileID));
    return moment && moment->isValid() ? moment : std::nullopt;
}

std::optional<QDateTime> readFor(const QUuid &profileID, const QUuid &timerID)
{
    const auto moment = read(profileID);
    if (!moment || !appDefaults().contains(timerKey(profileID)))
        return moment;
    const auto noted = appDefaults().stringValue(timerKey(profileID));
    const auto notedID = noted ? uuidFromText(*noted) : std::nullopt;
    return notedID == timerID ? moment : std::nullopt;
}

void note(const QUuid &profileID, const QDateTime &moment, const std::optional<QUuid> &timerID)
{
    writeDefaultsJSON<QDateTime>(storageKey(profileID), moment);
    if (timerID)
        appDefaults().setValue(timerKey(profileID), uuidLower(*timerID));
    else
        appDefaults().remove(timerKey(profileID));
}

std::optional<Unanswered> unanswered(const QUuid &profileID)
{
    return readDefaultsJSON<Unanswered>(unansweredKey(profileID));
}

void noteUnanswered(const QUuid &profileID, const Unanswered &question)
{
    writeDefaultsJSON<Unanswered>(unansweredKey(profileID), question);
}

void forgetUnanswered(const QUuid &profileID)
{
    appDefaults().remove(unansweredKey(profileID));
}

void forget(const QUuid &profileID)
{
    appDefaults().remove(storageKey(profileID));
    appDefaults().remove(timerKey(profileID));
    forgetUnanswered(profileID);
}

} // namespace ProfileLastSeen
