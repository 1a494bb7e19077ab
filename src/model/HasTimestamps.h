#pragma once

#include <QDateTime>

// Records that carry creation and change times. The save path stamps `updatedAt` on the changed
// records that adopt it.
class HasTimestamps
{
public:
    virtual ~HasTimestamps() = default;

    virtual QDateTime createdAt() const = 0;
    virtual void setCreatedAt(const QDateTime &instant) = 0;
    virtual QDateTime updatedAt() const = 0;
    virtual void setUpdatedAt(const QDateTime &instant) = 0;

protected:
    HasTimestamps() = default;
    HasTimestamps(const HasTimestamps &) = default;
    HasTimestamps &operator=(const HasTimestamps &) = default;
};
