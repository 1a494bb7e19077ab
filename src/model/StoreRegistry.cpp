/*
 * Finds profiles by id and moves the registry between memory and the settings. loadStored() has
 * decode() parse the raw value and, after any damage, copies that value to a second key, so a
 * later write() over the main key does not lose it. Profiles and the damage flag can come back
 * together.
 */
#include "StoreRegistry.h"

#include "prefs/AppDefaults.h"
#include "prefs/Log.h"
#include "text/JsonRead.h"
#include "text/UuidText.h"

#include <QJsonArray>
#include <QJsonObject>

const StoreProfile &StoreRegistry::activeProfile() const
{
    // The fallback below needs a first element, so callers must keep at least one profile.
    Q_ASSERT(!profiles.isEmpty());
    for (const auto &profile : profiles) {
        if (profile.id == activeID)
            return profile;
    }
    return profiles.first();
}

// Points into `profiles`, so adding or removing a profile can leave it dangling; null when no id
// matches.
StoreProfile *StoreRegistry::profile(const QUuid &id)
{
    for (auto &profile : profiles) {
        if (profile.id == id)
            return &profile;
    }
    return nullptr;
}

QJsonValue StoreRegistry::toJson() const
{
    QJsonArray list;
    for (const auto &profile : profiles)
        list.append(profile.toJson());
    return QJsonObject{{QStringLiteral("profiles"), list}, {QStringLiteral("activeID"), uuidUpper(activeID)}};
}

StoreRegistry::Decoded StoreRegistry::decode(const QByteArray &data)
{
    Decoded result;
    const auto json = jsonValueFromBytes(data);
    const QJsonValue profilesValue = json ? json->toObject().value(QStringLiteral("profiles")) : QJsonValue();
    if (!json || !json->isObject() || !profilesValue.isArray()) {
        result.damaged = true;
        return result;
    }

    StoreRegistry registry;
    for (const QJsonValue &item : profilesValue.toArray()) {
        try {
            registry.profiles.append(StoreProfile::fromJson(item));
        } catch (const AppError &error) {
            qCWarning(Log::store) << "Skipping a profile of the registry:" << error.logDescription();
            result.damaged = true;
        }
    }
    const auto activeText = JsonRead::string(json->toObject().value(QStringLiteral("activeID")));
    const auto active = activeText ? uuidFromText(*activeText) : std::nullopt;
    if (!active)
        result.damaged = true;
    if (registry.profiles.isEmpty())
        return result;
    // An id that parses but names no profile read stays as it is: with A, B and C stored, B
    // unreadable and active, the list is A and C, and activeProfile() gives A.
    registry.activeID = active.value_or(registry.profiles.first().id);
    result.registry = registry;
    return result;
}

StoreRegistry::Decoded StoreRegistry::loadStored()
{
    const QVariant stored = appDefaults().value(QLatin1String(defaultsKey));
    if (!stored.isValid())
        return {}; // a first launch
    // A value of another kind is damage too.
    Decoded result = stored.typeId() == QMetaType::QByteArray ? decode(stored.toByteArray()) : Decoded{{}, true};
    if (result.damaged) {
        qCWarning(Log::store) << "The profile registry is damaged; its stored value is kept under" << damagedCopyKey;
        // Replaces the copy of an earlier damage, if there is one.
        appDefaults().setValue(QLatin1String(damagedCopyKey), stored);
    }
    return result;
}

std::optional<StoreRegistry> StoreRegistry::load()
{
    // Drops the damage flag, so a first launch and a wholly unreadable value look alike here.
    return loadStored().registry;
}

bool StoreRegistry::write() const
{
    return writeDefaultsJSON(QLatin1String(defaultsKey), std::optional(*this));
}
