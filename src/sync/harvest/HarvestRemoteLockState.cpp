/*
 * Derives from a pulled entry whether it is closed to changes and a text saying why, and stores
 * both on the entry's link. The flag and the text come from separate chains of tests, and apply
 * writes them together so that they describe the same state of the entry.
 */
#include "HarvestRemoteLockState.h"

#include "model/StoredHarvestRecordLink.h"
#include "platform/LocalizedText.h"

namespace {

const QString unsubmitted = QStringLiteral("unsubmitted");

bool isBilledOrInvoiced(const HarvestTimeEntry &entry)
{
    // A missing billed flag counts as not billed, so the invoice alone can still decide.
    return entry.isBilled.value_or(false) || entry.invoice.has_value();
}

} // namespace

namespace HarvestRemoteLockState {

bool isLocked(const HarvestTimeEntry &entry)
{
    return entry.isLocked || entry.approvalStatus != unsubmitted || isBilledOrInvoiced(entry);
}

std::optional<QString> reasonText(const HarvestTimeEntry &entry)
{
    if (entry.lockedReason)
        return entry.lockedReason;
    if (isBilledOrInvoiced(entry))
        return localizedText(QStringLiteral("sync.harvest.lock.billed"));
    // An entry closed only by its lock flag, with no reason sent, also ends here: its link is
    // locked without a text.
    if (entry.approvalStatus == unsubmitted)
        return std::nullopt;
    return localizedText(QStringLiteral("sync.harvest.lock.approval_status"), {entry.approvalStatus});
}

QString durationOnlyReason()
{
    return localizedText(QStringLiteral("sync.harvest.lock.duration_only"));
}

void apply(StoredHarvestRecordLink &link, const HarvestTimeEntry &entry)
{
    // The setters write only real changes, so an unchanged state leaves the context clean.
    link.setIsRemoteLocked(isLocked(entry));
    link.setRemoteLockReason(reasonText(entry));
}

bool refreshIfUnchanged(const HarvestTimeEntry &entry, const QDateTime &updatedAt, StoredHarvestRecordLink &link)
{
    // A link without a recorded timestamp counts as changed, which leaves the full processing to
    // the caller.
    if (!link.remoteUpdatedAt() || *link.remoteUpdatedAt() != updatedAt)
        return false;
    apply(link, entry);
    return true;
}

} // namespace HarvestRemoteLockState
