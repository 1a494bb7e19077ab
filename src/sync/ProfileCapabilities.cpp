/*
 * Maps a feature to the struct field that holds its access, in one switch shared by the reading
 * and the writing accessor, so both agree on the field.
 */
#include "ProfileCapabilities.h"

namespace {

// Self is deduced as const from access() and as non-const from setAccess(), so the same code
// yields a read-only or an assignable reference.
template <typename Self>
auto &member(Self &self, ProfileFeature feature)
{
    switch (feature) {
    case ProfileFeature::clients:
        return self.clients;
    case ProfileFeature::projects:
        return self.projects;
    case ProfileFeature::projectColors:
        return self.projectColors;
    case ProfileFeature::tasks:
        return self.tasks;
    case ProfileFeature::timeEntries:
        return self.timeEntries;
    case ProfileFeature::runningTimers:
        return self.runningTimers;
    case ProfileFeature::breaks:
        return self.breaks;
    case ProfileFeature::breakKinds:
        return self.breakKinds;
    case ProfileFeature::daysOff:
        return self.daysOff;
    case ProfileFeature::workFromHome:
        return self.workFromHome;
    case ProfileFeature::manualBackups:
        return self.manualBackups;
    }
    // Getting here is undefined behaviour, so a new enumerator needs its own case above.
    Q_UNREACHABLE();
}

} // namespace

FeatureAccess ProfileCapabilities::access(ProfileFeature feature) const
{
    return member(*this, feature);
}

void ProfileCapabilities::setAccess(ProfileFeature feature, FeatureAccess value)
{
    member(*this, feature) = value;
}
