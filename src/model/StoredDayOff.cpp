/*
 * Describes the day-off record to the store and builds new ones. The index on the date serves
 * look-ups by day, and it is a plain index because a day key may occur more than once.
 */
#include "StoredDayOff.h"

#include "time/AppClock.h"

const RecordDescriptor &StoredDayOff::recordDescriptor()
{
    static const RecordDescriptor descriptor = RecordType<StoredDayOff>("StoredDayOff")
                                                   .id(&StoredDayOff::m_id)
                                                   .attribute("date", &StoredDayOff::m_date)
                                                   .attribute("secondsOff", &StoredDayOff::m_secondsOff)
                                                   .attribute("createdAt", &StoredDayOff::m_createdAt)
                                                   .attribute("updatedAt", &StoredDayOff::m_updatedAt)
                                                   .index({"date"})
                                                   .build();
    return descriptor;
}

std::shared_ptr<StoredDayOff> StoredDayOff::init(const QUuid &id, const QString &date,
                                                 const std::optional<qint64> &secondsOff)
{
    std::shared_ptr<StoredDayOff> record(new StoredDayOff);
    record->m_id = id;
    record->m_date = date;
    // Stored as given, without a range check: an absent value and 0 stay distinct, the first
    // meaning the whole day.
    record->m_secondsOff = secondsOff;
    // Read once, so both stamps are equal on a new record.
    const QDateTime now = AppClock::now().toUTC();
    record->m_createdAt = now;
    record->m_updatedAt = now;
    return record;
}
