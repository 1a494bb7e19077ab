/*
 * Sorts remote time entries into groups of copies and gives each group a UUID that does not depend
 * on the order the entries came in. Two texts drive this: a key from an entry's external reference
 * and a fingerprint of its content, with the key deciding whenever both sides have one.
 * duplicateGroups places entries in two passes, because a copy without a key can be placed only
 * when the references of all entries are known, and then names the groups through groupIdentity.
 * The object's only state is its date reader, which a caching one can replace for large batches.
 */
#include "HarvestDuplicateIdentity.h"

#include "HarvestRemoteLockState.h"

#include "net/TaskCancellation.h"
#include "text/UuidText.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const QString referenceGroup = QStringLiteral("tevra-time-entry");

QString idText(qint64 id)
{
    return QString::number(id);
}

// Skips empty values and gives none when nothing is left. Taking the minimum makes the answer the
// same for any order of the list.
template <typename T>
std::optional<T> smallest(const QList<std::optional<T>> &values)
{
    std::optional<T> result;
    for (const auto &value : values) {
        if (value && (!result || *value < *result))
            result = value;
    }
    return result;
}

// One check point: stop when cancelled, else let the event loop run once.
QCoro::Task<> checkPoint(const QPointer<TaskCancellation> &cancellation)
{
    // The pointer turns null if its object is destroyed during a wait; the work then goes on
    // without a cancellation check.
    if (cancellation)
        cancellation->throwIfCancelled();
    co_await TaskCancellation::sleep(std::chrono::milliseconds(0), nullptr);
}

} // namespace

HarvestDuplicateIdentity::HarvestDuplicateIdentity(DateReader readDate) : m_readDate(std::move(readDate)) {}

HarvestDuplicateIdentity::DateReader HarvestDuplicateIdentity::rememberingReader(DateReader read)
{
    // Copying the reader copies the pointer, so all copies fill one table. Nothing locks it:
    // copies must not run on several threads at once.
    auto known = std::make_shared<QHash<QString, std::optional<QDateTime>>>();
    return [read = std::move(read), known](const QString &day, const std::optional<QString> &time,
                                           const QTimeZone &zone) {
        if (!time)
            return read(day, time, zone);
        // The separator keeps the parts apart, so "1" with "23" cannot meet "12" with "3". The
        // zone belongs in the key because the same clock text is another instant elsewhere.
        const QString key = day + QChar(0x1f) + *time + QChar(0x1f) + QString::fromLatin1(zone.id());
        auto found = known->constFind(key);
        // Tests for the key and not for a date, so a text that did not read is remembered too.
        if (found == known->cend())
            found = known->insert(key, read(day, time, zone));
        return *found;
    };
}

QString HarvestDuplicateIdentity::numberText(double value)
{
    // Fixed notation never turns to an exponent: 1700000000 gives "1700000000" and, with the
    // suffix below, "1700000000.0".
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && std::isfinite(value))
        text += QStringLiteral(".0");
    return text;
}

std::optional<QString> HarvestDuplicateIdentity::referenceKey(const HarvestTimeEntry &entry)
{
    if (!entry.externalReference || entry.externalReference->groupId != referenceGroup)
        return std::nullopt;
    // Both ids are parsed and written again in one form, so the spelling of the reference does not
    // reach the key. An id that does not parse leaves the entry without a key.
    const auto account = uuidFromText(entry.externalReference->accountId);
    const auto local = uuidFromText(entry.externalReference->id);
    if (!account || !local)
        return std::nullopt;
    return referenceKey(entry, *account, *local);
}

QString HarvestDuplicateIdentity::referenceKey(const HarvestTimeEntry &entry, const QUuid &connectionID,
                                               const QUuid &localID)
{
    return idText(entry.user.id) + QLatin1Char(':') + uuidUpper(connectionID) + QLatin1Char(':') + uuidUpper(localID);
}

std::optional<QString> HarvestDuplicateIdentity::fingerprint(const HarvestTimeEntry &entry,
                                                             const QTimeZone &timeZone) const
{
    // The finite test is needed beside the range test, as NaN <= 0 is false and would pass.
    if (entry.isRunning || !std::isfinite(entry.hours) || entry.hours <= 0)
        return std::nullopt;
    const auto start = m_readDate(entry.spentDate, entry.startedTime, timeZone);
    const auto end = m_readDate(entry.spentDate, entry.endedTime, timeZone);
    if (!start || !end)
        return std::nullopt;
    // Start and end go in as instants in seconds, so "5:30PM" and "17:30" agree. groupIdentity may
    // hash this text: changing the order or number format changes the UUIDs of such groups.
    const QStringList parts{idText(entry.user.id),
                            idText(entry.project.id),
                            idText(entry.task.id),
                            entry.spentDate,
                            numberText(double(start->toMSecsSinceEpoch()) / 1000.0),
                            numberText(double(end->toMSecsSinceEpoch()) / 1000.0),
                            numberText(entry.hours)};
    return parts.join(QLatin1Char(':'));
}

bool HarvestDuplicateIdentity::isSameEntry(const HarvestTimeEntry &a, const HarvestTimeEntry &b,
                                           const QTimeZone &timeZone) const
{
    const auto keyA = referenceKey(a);
    const auto keyB = referenceKey(b);
    // Two references name two entries, however alike they look.
    if (keyA && keyB)
        return keyA == keyB;
    const auto printA = fingerprint(a, timeZone);
    // Two missing fingerprints would compare equal, so the first must exist before the comparison
    // counts.
    return printA && printA == fingerprint(b, timeZone);
}

QUuid HarvestDuplicateIdentity::groupIdentity(const QList<HarvestTimeEntry> &entries, const QUuid &connectionID,
                                              const QTimeZone &timeZone) const
{
    Q_ASSERT(!entries.isEmpty());
    const HarvestTimeEntry &first = entries.first();
    const auto firstKey = referenceKey(first);
    if (first.externalReference && first.externalReference->accountId == uuidLower(connectionID)) {
        const bool allShareKey = std::all_of(entries.cbegin(), entries.cend(), [&](const HarvestTimeEntry &entry) {
            return referenceKey(entry) == firstKey;
        });
        const auto local = uuidFromText(first.externalReference->id);
        if (allShareKey && local)
            return *local;
    }

    // Without a shared local id, the UUID comes from the smallest key, else the smallest
    // fingerprint, else the smallest remote id. The last always exists because the list is not
    // empty.
    QList<std::optional<QString>> keys;
    QList<std::optional<QString>> prints;
    QList<std::optional<qint64>> ids;
    for (const auto &entry : entries) {
        keys.append(referenceKey(entry));
        prints.append(fingerprint(entry, timeZone));
        ids.append(entry.id);
    }
    QString canonical;
    if (const auto key = smallest(keys))
        canonical = *key;
    else if (const auto print = smallest(prints))
        canonical = *print;
    else
        canonical = idText(*smallest(ids));
    const QByteArray digest = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256);
    // Uses the first 16 of the 32 digest bytes as they are, setting no version bits.
    return QUuid::fromRfc4122(digest.left(16));
}

QCoro::Task<HarvestDuplicateIdentity::DuplicateGroups>
HarvestDuplicateIdentity::duplicateGroups(QList<HarvestTimeEntry> entries, QUuid connectionID, QTimeZone timeZone,
                                          TaskCancellation *cancellation, QHash<qint64, QUuid> linkedLocalIDs) const
{
    // The object may be gone after a wait, so the coroutine works on its own copy and takes its
    // other inputs by value.
    const HarvestDuplicateIdentity self = *this;
    const QPointer<TaskCancellation> cancel(cancellation);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const HarvestTimeEntry &a, const HarvestTimeEntry &b) { return a.id < b.id; });

    // Copies of one reference are one group. A copy without a reference joins the group whose
    // copies share its fingerprint only when exactly one reference has it; two distinct references
    // are two entries however alike they look, and never meet through a third copy. A linked entry
    // without a reference is its local entry's copy as surely as a reference would say: a locked
    // Harvest entry and the user's restored edit of it beside it are two entries, not two copies.
    QMap<QString, QList<HarvestTimeEntry>> byReference;
    // Holds sets, so several copies of one reference count once.
    QHash<QString, QSet<QString>> referencesOfPrint;
    QList<std::pair<HarvestTimeEntry, std::optional<QString>>> unreferenced;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i % 100 == 0)
            co_await checkPoint(cancel);
        const HarvestTimeEntry &entry = entries.at(i);
        const auto print = self.fingerprint(entry, timeZone);
        auto key = referenceKey(entry);
        // A link counts only when the entry has no key of its own.
        if (const auto linked = linkedLocalIDs.constFind(entry.id); !key && linked != linkedLocalIDs.cend())
            key = referenceKey(entry, connectionID, *linked);
        if (key) {
            byReference[*key].append(entry);
            if (print)
                referencesOfPrint[*print].insert(*key);
        } else {
            // Set aside until the loop ends: a reference with the same fingerprint may still
            // follow under a higher id.
            unreferenced.append({entry, print});
        }
    }
    QMap<QString, QList<HarvestTimeEntry>> byPrint;
    QList<QList<HarvestTimeEntry>> loose;
    for (const auto &[entry, print] : unreferenced) {
        const QSet<QString> references = print ? referencesOfPrint.value(*print) : QSet<QString>();
        // A locked entry made in Harvest is nobody's copy: no repair could remove or rewrite it, so
        // a group with it could only wait, and hold both entries back, for ever.
        if (HarvestRemoteLockState::isLocked(entry))
            loose.append(QList<HarvestTimeEntry>{entry});
        else if (references.size() == 1)
            byReference[*references.cbegin()].append(entry);
        else if (print)
            byPrint[*print].append(entry);
        else
            loose.append(QList<HarvestTimeEntry>{entry});
    }
    QList<QList<HarvestTimeEntry>> membersOfGroup = byReference.values() + byPrint.values() + loose;
    const auto byID = [](const HarvestTimeEntry &a, const HarvestTimeEntry &b) { return a.id < b.id; };
    // Late joiners were appended at the end: 7 and 9 by reference, then 8 by fingerprint, gives 7,
    // 9, 8 until sorted.
    for (auto &members : membersOfGroup) {
        // Most groups are in order already (the entries were sorted): sorting them would copy them.
        if (!std::is_sorted(members.cbegin(), members.cend(), byID))
            std::stable_sort(members.begin(), members.end(), byID);
    }

    const QString connectionText = uuidLower(connectionID);
    DuplicateGroups result;
    qsizetype count = 0;
    for (const auto &members : membersOfGroup) {
        // Counts skipped groups as well, so a long run of single entries still gives the event
        // loop its turn.
        if (count++ % 100 == 0)
            co_await checkPoint(cancel);
        const bool single = members.size() < 2;
        if (single
            && !(members.first().externalReference && members.first().externalReference->accountId == connectionText))
            continue;
        result.insert(self.groupIdentity(members, connectionID, timeZone), members);
    }
    co_return result;
}
