#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

// When the application last saw the user in a profile: the moment a switch left it, or the
// application quit with it open. Kept application-wide per profile, as the profile's reminder
// state is, so a timer left running there is never asked about from before that moment, also
// after a quit and a move between time zones.
namespace ProfileLastSeen {

QString storageKey(const QUuid &profileID);
// None when never noted or not readable.
std::optional<QDateTime> read(const QUuid &profileID);
void note(const QUuid &profileID, const QDateTime &moment);
void forget(const QUuid &profileID);

} // namespace ProfileLastSeen
