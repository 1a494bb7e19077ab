/*
 * Looks a profile's settings record up by its id and, when the store has none, inserts and saves
 * one taken from `known` or built by ProfileSettingsMirror. A pending legacy migration is finished
 * only after that save has succeeded. A store error on either step is logged, copied to `failure`
 * and answered with null.
 */
#include "ActiveProfileSettings.h"

#include "ProfileSettingsMirror.h"
#include "model/StoredProfileSettings.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"
#include "platform/store/StoreError.h"
#include "prefs/Log.h"

std::shared_ptr<StoredProfileSettings> ActiveProfileSettings::fetchOrMake(StoreContext &context, const QUuid &profileID,
                                                                          QString *failure,
                                                                          const std::function<std::shared_ptr<StoredProfileSettings>()> &known)
{
    try {
        const auto found = context.fetch<StoredProfileSettings>(FetchDescriptor(field("id") == profileID, {}, 1));
        if (!found.empty())
            return found.front();
    } catch (const StoreError &error) {
        qCCritical(Log::store) << "Fetching the profile's settings failed:" << error.logDescription();
        if (failure)
            *failure = error.localizedDescription();
        return nullptr;
    }

    auto record = known ? known() : nullptr;
    // Asked before the record is made, and false when `known` supplied one: that record did not
    // take over the legacy values, so they stay pending.
    const bool migrating = !record && ProfileSettingsMirror::legacyProfileMigrationPending();
    if (!record)
        record = ProfileSettingsMirror::makeProfileSettingsMigratingLegacyDefaults(profileID);
    context.insert(record);
    try {
        context.save();
    } catch (const StoreError &error) {
        qCCritical(Log::store) << "Saving the profile's new settings failed:" << error.logDescription();
        // Without this the record would stay pending, and a later save of the context could commit
        // settings the caller was told it did not get.
        context.deleteRecord(record);
        if (failure)
            *failure = error.localizedDescription();
        return nullptr;
    }
    // The older values may be dropped only once they are safe in a store file; an in-memory
    // stand-in for a store that failed to open would lose them at quit.
    if (migrating && !context.container().isInMemory())
        ProfileSettingsMirror::finishLegacyProfileMigration();
    return record;
}
