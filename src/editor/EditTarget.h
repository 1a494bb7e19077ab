#pragma once

#include "core/TaskRestartDraft.h"

#include <QDateTime>
#include <QString>
#include <memory>

class StoredEntry;

// What the entry editor edits: a stored entry, a new entry whose span is known (a gap, a drawn
// timeline range), a restarted task, or a blank new entry. A host shows a fresh editor whenever
// the target's id changes.
class EditTarget
{
public:
    enum class Kind { existing, prefilled, restarting, new_ };

    static EditTarget existing(std::shared_ptr<StoredEntry> entry);
    static EditTarget prefilled(const QDateTime &start, const QDateTime &end);
    static EditTarget restarting(const TaskRestartDraft &draft);
    static EditTarget newEntry();

    Kind kind() const { return m_kind; }
    bool isExisting() const { return m_kind == Kind::existing; }

    // The edited entry of an existing target; none otherwise.
    const std::shared_ptr<StoredEntry> &entry() const { return m_entry; }
    // The span of a prefilled target; invalid otherwise.
    QDateTime start() const { return m_start; }
    QDateTime end() const { return m_end; }
    // The draft of a restarting target; empty otherwise.
    const TaskRestartDraft &draft() const { return m_draft; }

    // "existing-" and the entry's UUID (the store keeps one object per record); "prefill-" and both
    // instants as seconds since 2001-01-01 UTC; "restarting"; "new".
    QString id() const;

    bool operator==(const EditTarget &other) const { return id() == other.id(); }

private:
    explicit EditTarget(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    std::shared_ptr<StoredEntry> m_entry;
    QDateTime m_start;
    QDateTime m_end;
    TaskRestartDraft m_draft;
};
