#pragma once

#include <QString>

// What the back and continue bar at the foot of the Harvest setup screens shows. The screens
// decide it; the bar holds no state. Only `isContinueDisabled` disables continue: while working it
// shows a busy indicator and "sync.status.checking" instead of its title and stays pressable.
struct SyncSetupNavigation {
    bool showsBack = false;
    bool isContinueDisabled = false;
    bool isWorking = false;
    QString backIdentifier;
    QString continueIdentifier;

    bool operator==(const SyncSetupNavigation &) const = default;

    QString backTitle() const;
    QString continueTitle() const;
};
