/*
 * Converts one profile to and from the JSON object the registry keeps in its list, and ranks
 * profiles by name for a query. Reading throws on the first bad value instead of filling in a
 * default; StoreRegistry::decode catches that per profile and goes on with the next.
 */
#include "StoreProfile.h"

#include "text/FuzzyMatch.h"
#include "text/JsonRead.h"
#include "text/UuidText.h"
#include "time/JsonDate.h"

#include <QJsonObject>

QJsonValue StoreProfile::toJson() const
{
    QJsonObject object{
        {QStringLiteral("id"), uuidUpper(id)},
        {QStringLiteral("name"), name},
        {QStringLiteral("kind"), rawValue(kind)},
        {QStringLiteral("createdAt"), jsonFromDate(createdAt)},
    };
    if (storeFileID)
        object.insert(QStringLiteral("storeFileID"), uuidUpper(*storeFileID));
    return object;
}

StoreProfile StoreProfile::fromJson(const QJsonValue &json)
{
    const QJsonObject object = json.toObject();
    const auto idText = JsonRead::string(object.value(QStringLiteral("id")));
    const auto id = idText ? uuidFromText(*idText) : std::nullopt;
    const auto name = JsonRead::string(object.value(QStringLiteral("name")));
    const auto kindText = JsonRead::string(object.value(QStringLiteral("kind")));
    const auto createdAt = dateFromJson(object.value(QStringLiteral("createdAt")));
    // A value that is no object turns into an empty one above, so its lookups find nothing and it
    // ends here too. The optionals may be dereferenced only after this check.
    if (!json.isObject() || !id || !name || !kindText || !createdAt)
        throw AppError::internal(QStringLiteral("A profile of the registry is incomplete"));

    StoreProfile profile{*id, *name, decodeSyncProviderKind(*kindText), *createdAt, std::nullopt};
    const QJsonValue storeFile = object.value(QStringLiteral("storeFileID"));
    // Absent and null both mean the file is named after `id`. An unreadable value must throw
    // instead, as that fallback would point the profile at a different file.
    if (!storeFile.isUndefined() && !storeFile.isNull()) {
        const auto storeFileText = JsonRead::string(storeFile);
        const auto storeFileID = storeFileText ? uuidFromText(*storeFileText) : std::nullopt;
        if (!storeFileID)
            throw AppError::internal(QStringLiteral("A profile's store file id is not a UUID"));
        profile.storeFileID = storeFileID;
    }
    return profile;
}

QList<StoreProfile> bestFuzzyMatch(const QList<StoreProfile> &profiles, const QString &query)
{
    return bestFuzzyMatch(profiles, query, [](const StoreProfile &profile) { return profile.name; });
}
