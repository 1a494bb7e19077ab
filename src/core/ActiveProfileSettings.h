#pragma once

#include <QString>
#include <QUuid>
#include <functional>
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
    // gets the error's text for the user; the caller keeps the settings it has. A record to make is
    // asked of `known` first (the profile's settings as known elsewhere, uninserted; none when not
    // known), and made with the defaults only when it gives none.
    static std::shared_ptr<StoredProfileSettings>
    fetchOrMake(StoreContext &context, const QUuid &profileID, QString *failure = nullptr,
                const std::function<std::shared_ptr<StoredProfileSettings>()> &known = {});
};
