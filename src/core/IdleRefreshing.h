#pragma once

// The idle monitor as the model drives it.
class IdleRefreshing
{
public:
    virtual ~IdleRefreshing() = default;
    // Polls while enabled and an entry runs, else stops polling.
    virtual void refresh() = 0;

protected:
    IdleRefreshing() = default;
    IdleRefreshing(const IdleRefreshing &) = default;
    IdleRefreshing &operator=(const IdleRefreshing &) = default;
};
