/*
 * Holds the rules of a work entry, whose state follows from which of start and duration are
 * present; no separate flag or end time is stored. The factories share make for the common fields,
 * then set the state through setInterval or setDurationOnly. The end, the running state, the
 * elapsed time and the range text are derived from those two fields on each call. Code that
 * changes one of the two directly can therefore move the entry into another state.
 */
#include "StoredEntry.h"

#include "StoredProject.h"
#include "StoredTask.h"
#include "platform/LocalizedText.h"
#include "text/NameBasedUUID.h"
#include "text/UuidText.h"
#include "time/AppClock.h"
#include "time/TimeTexts.h"

const RecordDescriptor &StoredEntry::recordDescriptor()
{
    static const RecordDescriptor descriptor = RecordType<StoredEntry>("StoredEntry")
                                                   .id(&StoredEntry::m_id)
                                                   .attribute("spentDate", &StoredEntry::m_spentDate)
                                                   .attribute("startedAt", &StoredEntry::m_startedAt)
                                                   .attribute("durationSeconds", &StoredEntry::m_durationSeconds)
                                                   .attribute("fromHome", &StoredEntry::m_fromHome)
                                                   .attribute("notes", &StoredEntry::m_notes)
                                                   .attribute("createdAt", &StoredEntry::m_createdAt)
                                                   .attribute("updatedAt", &StoredEntry::m_updatedAt)
                                                   .toOne("project", &StoredEntry::m_project)
                                                   .toOne("task", &StoredEntry::m_task)
                                                   .index({"spentDate", "startedAt"})
                                                   .index({"startedAt", "durationSeconds"})
                                                   // Finding the running entry must not walk every entry.
                                                   .index({"startedAt"}, "\"durationSeconds\" IS NULL")
                                                   // A project's newest entry (the recent order) is one look-up.
                                                   .index({"project", "spentDate", "startedAt"})
                                                   .build();
    return descriptor;
}

std::shared_ptr<StoredEntry> StoredEntry::make(const QUuid &id, const QString &spentDate,
                                               const std::optional<QString> &notes, bool fromHome)
{
    std::shared_ptr<StoredEntry> entry(new StoredEntry);
    entry->m_id = id;
    entry->m_spentDate = spentDate;
    entry->m_notes = notes;
    entry->m_fromHome = fromHome;
    const QDateTime now = AppClock::now().toUTC();
    entry->m_createdAt = now;
    entry->m_updatedAt = now;
    return entry;
}

std::shared_ptr<StoredEntry> StoredEntry::init(const QUuid &id, const QString &spentDate, const QDateTime &startedAt,
                                               const std::optional<QDateTime> &endedAt,
                                               const std::optional<QString> &notes, bool fromHome)
{
    // At this point the entry has neither start nor duration; setInterval gives it its state.
    auto entry = make(id, spentDate, notes, fromHome);
    entry->setInterval(startedAt, endedAt);
    return entry;
}

std::shared_ptr<StoredEntry> StoredEntry::initRunning(const QUuid &id, const QString &spentDate,
                                                      const QDateTime &startedAt, const std::optional<QString> &notes,
                                                      bool fromHome)
{
    // The missing end is what makes the entry running, as setInterval then leaves the duration
    // absent.
    return init(id, spentDate, startedAt, std::nullopt, notes, fromHome);
}

std::shared_ptr<StoredEntry> StoredEntry::initDuration(const QUuid &id, const QString &spentDate,
                                                       qint64 durationSeconds, const std::optional<QString> &notes,
                                                       bool fromHome)
{
    auto entry = make(id, spentDate, notes, fromHome);
    entry->setDurationOnly(durationSeconds);
    return entry;
}

void StoredEntry::setInterval(const QDateTime &start, const std::optional<QDateTime> &end)
{
    // The start is replaced in both cases, also when the entry had none before.
    setStartedAt(start);
    if (!end) {
        setDurationSeconds(std::nullopt);
        return;
    }
    // Whole seconds, truncated toward zero; an end before the start counts 0.
    const qint64 milliseconds = start.msecsTo(*end);
    // 90,999 ms is stored as 90, so endedAt later gives the start plus 90 seconds and not the
    // exact end passed in.
    setDurationSeconds(milliseconds > 0 ? milliseconds / 1000 : 0);
}

void StoredEntry::setDurationOnly(qint64 seconds)
{
    // If the start stayed, the entry would read as an interval with a derived end.
    setStartedAt(std::nullopt);
    setDurationSeconds(std::max<qint64>(0, seconds));
}

void StoredEntry::stop(const QDateTime &at)
{
    // Measures from the start each time, so stopping an interval entry again replaces its
    // duration: stopped at 60 s and then at 120 s, it holds 120. A time before the start also ends
    // it, with 0.
    if (m_startedAt)
        setInterval(*m_startedAt, at);
}

std::optional<QDateTime> StoredEntry::endedAt() const
{
    // A running entry and a duration-only entry both have no end.
    if (!m_startedAt || !m_durationSeconds)
        return std::nullopt;
    return m_startedAt->addSecs(*m_durationSeconds);
}

bool StoredEntry::isRunning() const
{
    return m_startedAt && !m_durationSeconds;
}

double StoredEntry::elapsedSeconds(const QDateTime &now) const
{
    // Live value with fractions of a second; a `now` earlier than the start counts as 0.
    if (isRunning())
        return std::max(0.0, double(m_startedAt->msecsTo(now)) / 1000.0);
    // Not running and without a duration means there is no start either, as in an entry fresh from
    // make.
    if (!m_durationSeconds)
        return 0.0;
    // setDurationSeconds does not clamp, so a negative value can be held and is cut off here.
    return std::max(0.0, double(*m_durationSeconds));
}

std::optional<QString> StoredEntry::timeRangeText() const
{
    if (!m_startedAt)
        return std::nullopt;
    // For a running entry endedAt is absent, and the free function gets the start alone.
    return ::timeRangeText(*m_startedAt, endedAt());
}

QString StoredEntry::displayTitle() const
{
    // Tested first, so an entry with a task but no project also gets the generic name.
    if (!m_project)
        return localizedText(QStringLiteral("entry.generic_name"));
    if (m_task)
        return localizedText(QStringLiteral("entry.project_and_task"), {m_project->name(), m_task->name()});
    return m_project->name();
}

bool StoredEntry::startsBefore(const StoredEntry &a, const StoredEntry &b)
{
    // Testing `a` first keeps the order strict: with both starts absent neither comes before the
    // other, as std::sort requires.
    if (!a.m_startedAt)
        return false;
    if (!b.m_startedAt)
        return true;
    return *a.m_startedAt < *b.m_startedAt;
}

Predicate StoredEntry::runningPredicate()
{
    // The store's form of isRunning; the two must change together, or queries and loaded entries
    // will disagree.
    return field("startedAt").isNotNull() && field("durationSeconds").isNull();
}

void StoredEntry::setProject(const std::shared_ptr<StoredProject> &project)
{
    assignToOne(m_project, project);
}

void StoredEntry::setTask(const std::shared_ptr<StoredTask> &task)
{
    assignToOne(m_task, task);
}

QUuid StoredEntry::carriedOnID(const QUuid &partID)
{
    // The same part gives the same id each time, so it can be recomputed instead of stored. The
    // prefix and the lower-case form go into the result: changing either would break the link to
    // entries already made.
    return makeNameBasedUUID(nameBasedUUIDNamespace(), QStringLiteral("carried on:") + uuidLower(partID));
}
