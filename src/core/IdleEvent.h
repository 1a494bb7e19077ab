#pragma once

#include <QDateTime>
#include <QUuid>
#include <memory>

class StoredEntry;

// One away period of the running entry, asked about when the user returns.
struct IdleEvent {
    enum class Reason { idle, sleep, overnight };

    QUuid id;
    std::shared_ptr<StoredEntry> entry;
    QDateTime idleStart;
    QDateTime idleEnd;
    Reason reason = Reason::idle;

    bool operator==(const IdleEvent &) const = default;
};
