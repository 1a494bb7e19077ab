#pragma once

#include <QString>
#include <optional>

// What the sync settings show of a Harvest connection beyond the provider contract. Changes are
// announced by the provider's `stateChanged`. Main thread only.
class HarvestAccountDetails
{
public:
    virtual ~HarvestAccountDetails() = default;

    virtual std::optional<QString> accountName() const = 0;
    virtual std::optional<QString> userName() const = 0;
    // The store holds an entry Harvest keeps as a duration only, or a local entry without a start.
    // Reads the store at most twice, one indexed record each.
    virtual bool hasDurationEntries() const = 0;

protected:
    HarvestAccountDetails() = default;
    HarvestAccountDetails(const HarvestAccountDetails &) = default;
    HarvestAccountDetails &operator=(const HarvestAccountDetails &) = default;
};
