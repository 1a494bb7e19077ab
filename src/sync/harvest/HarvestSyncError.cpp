/*
 * Gives each failure case of the Harvest provider its text key. The constructor looks the key up
 * in a fixed table and hands it to AppError with the text's arguments; the case itself is kept for
 * comparing and hashing.
 */
#include "HarvestSyncError.h"

#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"

#include <array>
#include <utility>

namespace {

using Case = HarvestSyncError::Case;

// Some keys do not follow the case names; the keys are fixed.
constexpr std::array<std::pair<Case, const char *>, 12> keys{{
    {Case::entryReadOnly, "sync.harvest.error.entry_read_only"},
    {Case::repairLogUnavailable, "sync.harvest.error.repair_log"},
    {Case::repairDeferred, "sync.harvest.error.repair_deferred"},
    {Case::missingConnection, "sync.harvest.error.incomplete_connection"},
    {Case::missingProjectOrTask, "sync.harvest.error.missing_project_task"},
    {Case::unmappedProjectOrTask, "sync.harvest.error.unmapped_project_task"},
    {Case::unavailableProjectOrTask, "sync.harvest.error.archived_project_task"},
    {Case::timestampEntryNeedsStart, "sync.harvest.error.missing_start"},
    {Case::ambiguousExternalReference, "sync.harvest.error.ambiguous_reference"},
    {Case::invalidSpentDate, "sync.harvest.error.invalid_date"},
    {Case::invalidUpdatedAt, "sync.harvest.error.invalid_update_time"},
    {Case::invalidTime, "sync.harvest.error.invalid_time"},
}};

QString keyOf(Case errorCase)
{
    for (const auto &[each, text] : keys) {
        if (each == errorCase)
            return QString::fromLatin1(text);
    }
    // Every enumerator needs a row in the table: reaching this point is undefined behaviour, not
    // an empty key.
    Q_UNREACHABLE();
}

} // namespace

// The base is built before m_case, so the key comes from the parameter. Only the ambiguous
// reference passes an argument, the app's name.
HarvestSyncError::HarvestSyncError(Case errorCase)
    : AppError(keyOf(errorCase),
               errorCase == Case::ambiguousExternalReference ? QStringList{appDisplayName()} : QStringList{}),
      m_case(errorCase)
{
}
