#pragma once

#include <QUuid>
#include <memory>

class Preferences;
class StoredProfileSettings;

// The active profile's settings record mirrored into Preferences and back, and the first record of
// a profile. Main thread only.
namespace ProfileSettingsMirror {

// Copies the record into the per-profile properties (clamping out-of-range values, taking the
// older theme keys for theme fields the record lacks) and loads the profile's reminder
// settings. Asks for no write-back; side effects are still reported.
void apply(Preferences &prefs, const StoredProfileSettings &record);
// Copies every per-profile property into the record (not its id). Does not save.
void writeProfileSettings(const Preferences &prefs, StoredProfileSettings &record);
// A new, uninserted record for the profile. While the one-time migration is pending it carries
// the values older versions kept application-wide; `finishLegacyProfileMigration` ends it once
// that record is safely stored.
std::shared_ptr<StoredProfileSettings> makeProfileSettingsMigratingLegacyDefaults(const QUuid &profileID);
bool legacyProfileMigrationPending();
// Sets "migratedLegacyProfilePrefs" and removes the older keys.
void finishLegacyProfileMigration();

} // namespace ProfileSettingsMirror
