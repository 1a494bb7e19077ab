#pragma once

#include <QString>
#include <QUuid>
#include <memory>

class StoreContext;
class StoredProfileSettings;

// Finds the settings record of the active profile in its store, or makes it (taking over the
// settings older versions kept application-wide, once). Main thread only.
class ActiveProfileSettings
{
public:
    // The record, made, inserted and saved when the store has none. None when the store cannot be
    // read (a second record must not be made beside one that could not be read) or when the new
    // record cannot be saved (it is taken out of the store again). Both are logged, and `failure`
    // gets the error's text for the user; the caller keeps the settings it has. A record made takes
    // the fields of `known`, the profile's settings as known elsewhere, rather than the defaults.
    static std::shared_ptr<StoredProfileSettings> fetchOrMake(StoreContext &context, const QUuid &profileID,
                                                              QString *failure = nullptr,
                                                              const StoredProfileSettings *known = nullptr);
};
