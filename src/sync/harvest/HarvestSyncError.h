#pragma once

#include "platform/AppError.h"

#include <QHashFunctions>

// The failures of the Harvest provider: entries Harvest cannot take, remote entries that do not
// read, the duplicate-repair journal and an incomplete connection. Values compare by case.
class HarvestSyncError : public AppError
{
public:
    enum class Case {
        entryReadOnly,
        repairLogUnavailable,
        repairDeferred,
        missingConnection,
        missingProjectOrTask,
        unmappedProjectOrTask,
        unavailableProjectOrTask,
        timestampEntryNeedsStart,
        ambiguousExternalReference,
        invalidSpentDate,
        invalidUpdatedAt,
        invalidTime,
    };

    explicit HarvestSyncError(Case errorCase);

    Case errorCase() const { return m_case; }
    QString errorDescription() const { return localizedDescription(); }

    friend bool operator==(const HarvestSyncError &a, const HarvestSyncError &b) { return a.m_case == b.m_case; }

private:
    Case m_case;
};

inline size_t qHash(const HarvestSyncError &error, size_t seed = 0) noexcept
{
    return qHash(int(error.errorCase()), seed);
}
