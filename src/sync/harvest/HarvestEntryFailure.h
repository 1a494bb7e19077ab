#pragma once

#include "platform/AppError.h"

#include <QList>
#include <QUuid>
#include <exception>
#include <memory>
#include <optional>

class QTimeZone;
class StoredEntry;
struct HarvestTimeEntry;

// What the push could not do for one entry, naming the entry for the user by its day, project and
// time: Harvest refused its write (the entry's own error is the cause), or Harvest had locked it and
// its version took the place of a local edit (kept as a recoverable entry) or of a local deletion
// (the entry is back). The pass does the rest of its work before it ends with such a failure. The
// log text holds the entry's id, never its names.
class HarvestEntryFailure : public AppError
{
public:
    enum class Kind { refused, editReplaced, deletionUndone, doubled, moreRefused, several };

    // "the entry of <day> (<project>, <time>)" as the user's day view shows it; the time is the clock
    // range, or the length of an entry without a start.
    static QString entryText(const StoredEntry &entry);
    // The same for a Harvest copy no entry here stands for, its clock times read in `zone`.
    static QString entryText(const HarvestTimeEntry &copy, const QTimeZone &zone);
    // For an entry deleted here, which has no day or time left to name.
    static QString deletedEntryText();

    static HarvestEntryFailure refused(const QString &entryText, const QUuid &entryID, std::exception_ptr cause);
    static HarvestEntryFailure editReplaced(const QString &entryText, const QUuid &entryID, const QString &lockReason);
    // The entry was sent twice and Harvest closed one copy: the open copy the edit was made on went
    // as the extra one, and the closed copy's version replaced the edit (kept as a recoverable entry).
    static HarvestEntryFailure editReplacedByClosedCopy(const QString &entryText, const QUuid &entryID,
                                                        const QString &lockReason);
    static HarvestEntryFailure deletionUndone(const QString &entryText, const QUuid &entryID,
                                              const QString &lockReason);
    // Two copies of the entry in Harvest, both closed there: neither can go.
    static HarvestEntryFailure doubled(const QString &entryText, const QUuid &entryID, const QString &lockReason);
    // Refusals beyond those named (two or more), counted for the user; the log keeps each.
    static HarvestEntryFailure moreRefused(const QList<HarvestEntryFailure> &refusals);
    // Several failures of one push as one, each on a line of its own, in order.
    static HarvestEntryFailure joined(const QList<HarvestEntryFailure> &failures);

    Kind kind() const { return m_kind; }
    // The refusals among the failures (those a later pass meets again), joined; none when every
    // one told of a change Harvest undid.
    std::optional<HarvestEntryFailure> refusals() const;
    bool isRefusalsOnly() const;
    // The entry's own error; none but for a refusal.
    const std::exception_ptr &cause() const { return m_cause; }

private:
    HarvestEntryFailure(Kind kind, QString key, QStringList arguments, QString logText);

    Kind m_kind;
    std::exception_ptr m_cause;
    std::shared_ptr<const HarvestEntryFailure> m_refusals;
    bool m_onlyRefusals = false;
};
