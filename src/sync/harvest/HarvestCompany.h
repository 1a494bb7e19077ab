#pragma once

#include <QByteArray>

// The company settings ("company"): whether time is tracked with start and end times.
struct HarvestCompany {
    bool wantsTimestampTimers = false;

    static HarvestCompany decode(const QByteArray &body);
};
