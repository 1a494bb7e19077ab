#include "ProfileLastSeen.h"

#include "AppDefaults.h"
#include "text/UuidText.h"

namespace ProfileLastSeen {

QString storageKey(const QUuid &profileID)
{
    return QStringLiteral("lastSeen.") + uuidUpper(profileID);
}

std::optional<QDateTime> read(const QUuid &profileID)
{
    const auto moment = readDefaultsJSON<QDateTime>(storageKey(profileID));
    return moment && moment->isValid() ? moment : std::nullopt;
}

void note(const QUuid &profileID, const QDateTime &moment)
{
    writeDefaultsJSON<QDateTime>(storageKey(profileID), moment);
}

void forget(const QUuid &profileID)
{
    appDefaults().remove(storageKey(profileID));
}

} // namespace ProfileLastSeen
