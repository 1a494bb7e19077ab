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
    // The user came back at idleEnd and worked on before being asked (kept behind another timer): an
    // answer lets go of the time away alone, and the run goes on from there.
    bool workedAfter = false;
    // The user stopped the entry with this spell kept unanswered: an answer takes the spell out of the
    // stopped entry (Discard, Break) or leaves it (Keep).
    bool entryStopped = false;

    bool operator==(const IdleEvent &) const = default;
};
