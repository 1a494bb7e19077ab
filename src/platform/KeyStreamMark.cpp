#include "KeyStreamMark.h"

bool KeyStreamMark::isAfter(quint64 keyTime, quint32 keyCode, bool press) const
{
    // Server times are 32-bit milliseconds that wrap around.
    const auto distance = qint32(quint32(keyTime) - time);
    if (distance != 0)
        return distance > 0;
    return !earlierAtSameTime.contains(Key{keyCode, press});
}
