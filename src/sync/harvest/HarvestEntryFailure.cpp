/*
 * Builds the errors a push raises about single entries and folds several of them into one that
 * still knows which parts were refusals. The factories for one entry pair a translated text for
 * the user with a log text that carries the entry's id in upper case; the entryText helpers supply
 * the name those translated texts use. The joining step folds failures pairwise and stores on the
 * result what isRefusalsOnly() and refusals() later read, so a joined failure can be joined again
 * without losing its refusals.
 */
#include "HarvestEntryFailure.h"

#include "HarvestDates.h"
#include "HarvestTimeEntry.h"

#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "platform/LocalizedText.h"
#include "sync/EntryNaming.h"
#include "text/UuidText.h"

#include <QLocale>

namespace {

// Rethrows the cause to learn its type, since an exception_ptr cannot be inspected directly. The
// cause must not be null: rethrowing a null pointer is undefined. Only an AppError has separate
// wordings for user and log; the other branches give both the same text.
QString causeText(const std::exception_ptr &cause, bool forLog)
{
    try {
        std::rethrow_exception(cause);
    } catch (const AppError &error) {
        return forLog ? error.logDescription() : error.localizedDescription();
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

QString HarvestEntryFailure::entryText(const StoredEntry &entry)
{
    // An entry without a project is named without one, and an entry without a duration counts as
    // zero seconds.
    const auto project = entry.project();
    return namedEntryText(entry.spentDate(), project ? std::optional(project->name()) : std::nullopt, entry.startedAt(),
                          entry.endedAt(), double(entry.durationSeconds().value_or(0)));
}

QString HarvestEntryFailure::entryText(const HarvestTimeEntry &copy, const QTimeZone &zone)
{
    // The end is read only when a start was found, so a copy without a start is named by its
    // length: 1.5 hours become 5400 seconds.
    const auto start = harvestDate(copy.spentDate, copy.startedTime, zone);
    return namedEntryText(copy.spentDate, copy.project.name, start,
                          start ? harvestDate(copy.spentDate, copy.endedTime, zone) : std::nullopt,
                          copy.hours * 3600.0);
}

QString HarvestEntryFailure::deletedEntryText()
{
    return localizedText(textKey("sync.harvest.entry.deleted"));
}

HarvestEntryFailure::HarvestEntryFailure(Kind kind, QString key, QStringList arguments, QString logText)
    : AppError(std::move(key), std::move(arguments), std::move(logText)), m_kind(kind)
{
}

HarvestEntryFailure HarvestEntryFailure::refused(const QString &entryText, const QUuid &entryID,
                                                 std::exception_ptr cause)
{
    // Both texts are made from the cause before it is moved into the failure below; moving it
    // earlier would leave causeText nothing to rethrow. The log text takes the cause's log
    // wording, the user text its translated one.
    HarvestEntryFailure failure(
        Kind::refused, textKey("sync.harvest.error.entry_refused"), {entryText, causeText(cause, false)},
        QStringLiteral("Harvest entry %1 not sent: %2").arg(uuidUpper(entryID), causeText(cause, true)));
    failure.m_cause = std::move(cause);
    return failure;
}

HarvestEntryFailure HarvestEntryFailure::editReplaced(const QString &entryText, const QUuid &entryID,
                                                      const QString &lockReason)
{
    // The recovery window is reached through the debug menu only: the text says how to show it.
    return HarvestEntryFailure(
        Kind::editReplaced, textKey("sync.harvest.error.locked_edit_replaced"),
        {entryText, lockReason, localizedText(textKey("commands.debug")), localizedText(textKey("recovery.title")),
         localizedText(textKey("settings.general.debug_mode")), localizedText(textKey("settings.tab.general"))},
        QStringLiteral("Harvest entry %1 is locked: its version replaced the local edit, "
                       "which is kept for recovery")
            .arg(uuidUpper(entryID)));
}

HarvestEntryFailure HarvestEntryFailure::editReplacedByClosedCopy(const QString &entryText, const QUuid &entryID,
                                                                  const QString &lockReason)
{
    // Shares its kind with editReplaced(), so code that switches on kind() treats both alike; only
    // the texts tell them apart.
    return HarvestEntryFailure(
        Kind::editReplaced, textKey("sync.harvest.error.closed_copy_edit_replaced"),
        {entryText, lockReason, localizedText(textKey("commands.debug")), localizedText(textKey("recovery.title")),
         localizedText(textKey("settings.general.debug_mode")), localizedText(textKey("settings.tab.general"))},
        QStringLiteral("Harvest entry %1 was doubled and one copy is closed: its version replaced the local edit "
                       "of the open copy, which went; the edit is kept for recovery")
            .arg(uuidUpper(entryID)));
}

HarvestEntryFailure HarvestEntryFailure::deletionUndone(const QString &entryText, const QUuid &entryID,
                                                        const QString &lockReason)
{
    return HarvestEntryFailure(Kind::deletionUndone, textKey("sync.harvest.error.locked_deletion_undone"),
                               {entryText, lockReason},
                               QStringLiteral("Harvest entry %1 is locked: the local deletion was undone, "
                                              "the entry is back as Harvest holds it")
                                   .arg(uuidUpper(entryID)));
}

HarvestEntryFailure HarvestEntryFailure::doubled(const QString &entryText, const QUuid &entryID,
                                                 const QString &lockReason)
{
    return HarvestEntryFailure(Kind::doubled, textKey("sync.harvest.error.doubled"), {entryText, lockReason},
                               QStringLiteral("Harvest entry %1 has two copies Harvest will not remove: both are kept")
                                   .arg(uuidUpper(entryID)));
}

HarvestEntryFailure HarvestEntryFailure::moreRefused(const QList<HarvestEntryFailure> &refusals)
{
    QStringList logs;
    for (const HarvestEntryFailure &refusal : refusals)
        logs << refusal.logDescription();
    // The count is formatted in the application's default locale, so digit grouping follows the
    // user's settings. No cause is stored, as there is one for each refusal.
    return HarvestEntryFailure(Kind::moreRefused, textKey("sync.harvest.error.more_refused"),
                               {QLocale().toString(refusals.size())}, logs.join(QStringLiteral("; ")));
}

HarvestEntryFailure HarvestEntryFailure::joined(const QList<HarvestEntryFailure> &failures)
{
    // Gathers the refusals of each failure before folding, because the folded failures carry only
    // texts. A failure that is itself joined contributes just its refusals. For a refusal A, a
    // replaced edit B and a refusal C, the list becomes A, C and onlyRefusals turns false.
    QList<HarvestEntryFailure> refusals;
    bool onlyRefusals = true;
    for (const HarvestEntryFailure &failure : failures) {
        if (const auto refused = failure.refusals())
            refusals.append(*refused);
        onlyRefusals = onlyRefusals && failure.isRefusalsOnly();
    }
    // A single failure comes through with its own kind and cause; an empty list gives a failure of
    // kind several with empty texts.
    HarvestEntryFailure all = failures.value(0, HarvestEntryFailure(Kind::several, {}, {}, {}));
    // Each round wraps the result so far with the next failure, so A, B, C become (A, B), C with
    // the order kept. The wrapper is a new object without cause or refusal marks, which is why the
    // marks are set only after the loop.
    for (qsizetype i = 1; i < failures.size(); ++i) {
        const HarvestEntryFailure &next = failures[i];
        all = HarvestEntryFailure(Kind::several, textKey("sync.harvest.error.entries"),
                                  {all.localizedDescription(), next.localizedDescription()},
                                  all.logDescription() + QStringLiteral("; ") + next.logDescription());
    }
    // A lone failure of another kind needs no marks, as its kind already answers. The recursion
    // goes one level deep: everything in the list is refusals only, so the inner call has
    // onlyRefusals true and stores no further part.
    if (all.m_kind == Kind::several) {
        all.m_onlyRefusals = onlyRefusals;
        if (!onlyRefusals && !refusals.isEmpty())
            all.m_refusals = std::make_shared<const HarvestEntryFailure>(joined(refusals));
    }
    return all;
}

bool HarvestEntryFailure::isRefusalsOnly() const
{
    // The flag is read only for the kind several; for the others it stays false and the kind
    // decides.
    return m_kind == Kind::refused || m_kind == Kind::moreRefused || (m_kind == Kind::several && m_onlyRefusals);
}

std::optional<HarvestEntryFailure> HarvestEntryFailure::refusals() const
{
    // A failure made up of refusals is its own answer. A mixed one returns the part stored when it
    // was joined, and a lone replaced edit, undone deletion or doubled entry returns nothing.
    if (isRefusalsOnly())
        return *this;
    if (m_refusals)
        return *m_refusals;
    return std::nullopt;
}
