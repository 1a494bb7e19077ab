#pragma once

#include "FeatureAccess.h"
#include "ProfileFeature.h"

// What the user may change in the active profile: one access per feature, then whether an entry
// must name a task.
struct ProfileCapabilities {
    FeatureAccess clients = FeatureAccess::readWrite;
    FeatureAccess projects = FeatureAccess::readWrite;
    FeatureAccess projectColors = FeatureAccess::readWrite;
    FeatureAccess tasks = FeatureAccess::readWrite;
    FeatureAccess timeEntries = FeatureAccess::readWrite;
    FeatureAccess runningTimers = FeatureAccess::readWrite;
    FeatureAccess breaks = FeatureAccess::readWrite;
    FeatureAccess breakKinds = FeatureAccess::readWrite;
    FeatureAccess daysOff = FeatureAccess::readWrite;
    FeatureAccess workFromHome = FeatureAccess::readWrite;
    FeatureAccess manualBackups = FeatureAccess::readWrite;
    bool requiresTaskForTimeEntries = false;

    bool operator==(const ProfileCapabilities &) const = default;

    // Every feature read-write, no task required: a profile that does not sync.
    static ProfileCapabilities allReadWrite() { return {}; }

    FeatureAccess access(ProfileFeature feature) const;
    void setAccess(ProfileFeature feature, FeatureAccess access);
    bool canWrite(ProfileFeature feature) const { return access(feature) == FeatureAccess::readWrite; }
};
