#pragma once

#include "HasTimestamps.h"
#include "platform/store/Predicate.h"
#include "platform/store/Record.h"
#include "platform/store/RecordDescriptor.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>

class StoredProject;
class StoredTask;

// One piece of tracked work. Running: a start and no duration; interval: a start and a duration;
// duration-only: a duration without a start.
class StoredEntry final : public Record, public HasTimestamps
{
public:
    explicit StoredEntry(RecordLoad) {}
    static const RecordDescriptor &recordDescriptor();
    const RecordDescriptor &descriptor() const override { return recordDescriptor(); }

    // Interval form: running when `endedAt` is absent.
    static std::shared_ptr<StoredEntry> init(const QUuid &id, const QString &spentDate, const QDateTime &startedAt,
                                             const std::optional<QDateTime> &endedAt,
                                             const std::optional<QString> &notes = std::nullopt, bool fromHome = false);
    static std::shared_ptr<StoredEntry> initRunning(const QUuid &id, const QString &spentDate,
                                                    const QDateTime &startedAt,
                                                    const std::optional<QString> &notes = std::nullopt,
                                                    bool fromHome = false);
    // The id the clock gives the part it makes to carry the part `partID` on past a midnight: derived
    // from it, so the link holds whatever work either names later, and no entry the user makes has it.
    static QUuid carriedOnID(const QUuid &partID);
    static std::shared_ptr<StoredEntry> initDuration(const QUuid &id, const QString &spentDate, qint64 durationSeconds,
                                                     const std::optional<QString> &notes = std::nullopt,
                                                     bool fromHome = false);

    QUuid id() const { return m_id; }
    QString spentDate() const { return m_spentDate; }
    void setSpentDate(const QString &dayKey) { assign(m_spentDate, dayKey); }
    std::optional<QDateTime> startedAt() const { return m_startedAt; }
    void setStartedAt(const std::optional<QDateTime> &instant) { assign(m_startedAt, instant); }
    std::optional<qint64> durationSeconds() const { return m_durationSeconds; }
    void setDurationSeconds(const std::optional<qint64> &seconds) { assign(m_durationSeconds, seconds); }
    bool fromHome() const { return m_fromHome; }
    void setFromHome(bool value) { assign(m_fromHome, value); }
    std::optional<QString> notes() const { return m_notes; }
    void setNotes(const std::optional<QString> &text) { assign(m_notes, text); }
    QDateTime createdAt() const override { return m_createdAt; }
    void setCreatedAt(const QDateTime &instant) override { assign(m_createdAt, instant); }
    QDateTime updatedAt() const override { return m_updatedAt; }
    void setUpdatedAt(const QDateTime &instant) override { assign(m_updatedAt, instant); }
    std::shared_ptr<StoredProject> project() const { return m_project; }
    void setProject(const std::shared_ptr<StoredProject> &project);
    std::shared_ptr<StoredTask> task() const { return m_task; }
    void setTask(const std::shared_ptr<StoredTask> &task);

    // Sets the start, then the duration: none without an end, else the whole seconds between
    // start and end (never below 0).
    void setInterval(const QDateTime &start, const std::optional<QDateTime> &end);
    // Clears the start, then sets the duration (never below 0).
    void setDurationOnly(qint64 seconds);
    // Ends a running or interval entry at `at`; a duration-only entry stays as it is.
    void stop(const QDateTime &at);

    std::optional<QDateTime> endedAt() const;
    bool isRunning() const;
    double elapsedSeconds(const QDateTime &now) const;
    std::optional<QString> timeRangeText() const;
    QString displayTitle() const;

    // Entries with a start come first, ordered by it; entries without one after them.
    static bool startsBefore(const StoredEntry &a, const StoredEntry &b);
    static bool startsBefore(const std::shared_ptr<StoredEntry> &a, const std::shared_ptr<StoredEntry> &b)
    {
        return startsBefore(*a, *b);
    }
    // Entries with a start and no duration.
    static Predicate runningPredicate();

private:
    StoredEntry() = default;
    // A new entry with its id, day, notes and place, created and changed now; no start, no duration.
    static std::shared_ptr<StoredEntry> make(const QUuid &id, const QString &spentDate,
                                             const std::optional<QString> &notes, bool fromHome);

    QUuid m_id;
    QString m_spentDate;
    std::optional<QDateTime> m_startedAt;
    std::optional<qint64> m_durationSeconds;
    bool m_fromHome = false;
    std::optional<QString> m_notes;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
    std::shared_ptr<StoredProject> m_project;
    std::shared_ptr<StoredTask> m_task;
};
