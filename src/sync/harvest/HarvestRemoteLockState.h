#pragma once

#include "HarvestTimeEntry.h"

#include <QDateTime>
#include <QString>
#include <optional>

class StoredHarvestRecordLink;

// Whether a pulled entry is closed to changes in Harvest, and why, as recorded on its entry link.
namespace HarvestRemoteLockState {

// Locked, not yet approved, billed or invoiced.
bool isLocked(const HarvestTimeEntry &entry);
// Harvest's own reason first, else the billed text, else the approval text; none for an open entry.
std::optional<QString> reasonText(const HarvestTimeEntry &entry);
// The reason a link keeps once its remote entry became hours-only.
QString durationOnlyReason();
// Writes the two lock fields of the link, each only when it differs.
void apply(StoredHarvestRecordLink &link, const HarvestTimeEntry &entry);
// True when the link already recorded this update of the entry: then only a changed lock state is
// written and the entry needs no other work.
bool refreshIfUnchanged(const HarvestTimeEntry &entry, const QDateTime &updatedAt, StoredHarvestRecordLink &link);

} // namespace HarvestRemoteLockState
