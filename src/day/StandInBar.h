#pragma once

#include "core/StandInWork.h"

#include <QString>

// What the bar of the day content says while the open profile runs on its stand-in store: that its
// data could not be opened, that nothing added is kept, and what was added so far.
struct StandInBarValues {
    QString text;
    QString restoreTitle;
    bool operator==(const StandInBarValues &) const = default;
};

StandInBarValues standInBarValues(const QString &profileName, const StandInWork &work);
