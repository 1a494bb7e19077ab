#pragma once

#include <QDateTime>
#include <optional>

// The idle monitor as the model drives it.
class IdleRefreshing
{
public:
    virtual ~IdleRefreshing() = default;
    // Polls while enabled and an entry runs, else stops polling.
    virtual void refresh() = 0;
    // Where the stretch without input being watched now began: the user has been away since then
    // for at least the idle threshold and has not been asked about it yet. None otherwise.
    virtual std::optional<QDateTime> idleStart() const = 0;

protected:
    IdleRefreshing() = default;
    IdleRefreshing(const IdleRefreshing &) = default;
    IdleRefreshing &operator=(const IdleRefreshing &) = default;
};
