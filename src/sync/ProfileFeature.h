/*
 * Names the features, gives each a text form and makes them usable as keys of Qt's hash
 * containers.
 */
#pragma once

#include "text/RawValueEnum.h"

#include <QHashFunctions>

// The features a sync provider can restrict or sync, in their listing order.
enum class ProfileFeature {
    clients,
    projects,
    projectColors,
    tasks,
    timeEntries,
    runningTimers,
    breaks,
    breakKinds,
    daysOff,
    workFromHome,
    manualBackups,
};

// Each enumerator has one pair, in the order of the enum; a new feature needs its pair here as
// well. The texts are separate literals, so renaming an enumerator does not change its text.
template <>
struct RawValues<ProfileFeature> {
    static constexpr std::array cases{
        std::pair{ProfileFeature::clients, "clients"},
        std::pair{ProfileFeature::projects, "projects"},
        std::pair{ProfileFeature::projectColors, "projectColors"},
        std::pair{ProfileFeature::tasks, "tasks"},
        std::pair{ProfileFeature::timeEntries, "timeEntries"},
        std::pair{ProfileFeature::runningTimers, "runningTimers"},
        std::pair{ProfileFeature::breaks, "breaks"},
        std::pair{ProfileFeature::breakKinds, "breakKinds"},
        std::pair{ProfileFeature::daysOff, "daysOff"},
        std::pair{ProfileFeature::workFromHome, "workFromHome"},
        std::pair{ProfileFeature::manualBackups, "manualBackups"},
    };
};

// The cast picks Qt's integer overload; passing the enum itself would call this function again
// without end.
inline size_t qHash(ProfileFeature feature, size_t seed = 0) noexcept
{
    return ::qHash(int(feature), seed);
}
