#pragma once

#include "StandInLeave.h"

#include <QCoroTask>

// Asks the user whether to leave a stand-in store that holds what they added (a question over the
// application's windows). One question at a time: asked while one is up, the open one comes forward
// and the new ask ends with false.
class StandInLeaveAsking
{
public:
    virtual ~StandInLeaveAsking() = default;
    // True when the user chose to leave.
    virtual QCoro::Task<bool> askToLeaveStandIn(StandInLeave::Question question) = 0;

protected:
    StandInLeaveAsking() = default;
    StandInLeaveAsking(const StandInLeaveAsking &) = default;
    StandInLeaveAsking &operator=(const StandInLeaveAsking &) = default;
};
