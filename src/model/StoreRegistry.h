#pragma once

#include "StoreProfile.h"

#include <QByteArray>
#include <QList>

struct DecodedStoreRegistry;

// The profiles in the order they were added and the active one, kept as JSON under "storeRegistry".
struct StoreRegistry {
    QList<StoreProfile> profiles;
    QUuid activeID;

    bool operator==(const StoreRegistry &) const = default;

    // The profile named by `activeID`, else the first profile.
    const StoreProfile &activeProfile() const;
    StoreProfile *profile(const QUuid &id);

    QJsonValue toJson() const;

    // Decoding reads profile by profile, so one damaged profile costs only itself.
    using Decoded = DecodedStoreRegistry;
    static Decoded decode(const QByteArray &data);

    // The stored registry, or none. A damaged one (also a value that is not data) is kept as it was
    // under "storeRegistry.damaged" and gives the profiles that could still be read (`damaged` tells
    // the caller to recover the rest).
    static Decoded loadStored();
    static std::optional<StoreRegistry> load();
    // False when the settings file could not be written (logged in "io"); the value stays in the
    // suite and the next write tries again.
    bool write() const;

    static constexpr const char *defaultsKey = "storeRegistry";
    static constexpr const char *damagedCopyKey = "storeRegistry.damaged";
};

struct DecodedStoreRegistry {
    std::optional<StoreRegistry> registry; // none when no profile could be read
    bool damaged = false;                  // something could not be read
};
