#pragma once

#include "PersistentId.h"

#include <QPointer>
#include <QVariant>
#include <memory>
#include <vector>

class RecordDescriptor;
class StoreContext;

// Base of every stored record: a plain object held by shared pointers. Setters of the record types
// call `assign`, which tells the owning context about the change (for the changed set, rollback and
// the change signal). A deleted or rolled-back record stays readable; `isDeleted` says so.
class Record : public std::enable_shared_from_this<Record>
{
public:
    enum class State {
        detached,  // not in any context yet
        inserted,  // inserted, not saved
        persisted, // stored (and maybe changed)
        deleted,   // deleted, not saved
        removed,   // deletion saved, or insert rolled back
    };

    virtual ~Record();
    Record(const Record &) = delete;
    Record &operator=(const Record &) = delete;

    virtual const RecordDescriptor &descriptor() const = 0;

    // The owning context; none for a record outside any context.
    StoreContext *context() const;
    State state() const { return m_state; }
    bool isDeleted() const { return m_state == State::deleted || m_state == State::removed; }
    PersistentId persistentId() const;
    // The `id` column value.
    QVariant idValue() const;

protected:
    Record() = default;

    // Assigns a field and reports a real change.
    template <typename V, typename U>
    void assign(V &member, U &&value)
    {
        if (member == value)
            return;
        willChange();
        member = std::forward<U>(value);
        didChange();
    }

    // Assigns a to-one relationship. A record outside any context joins the context of the other
    // side, so both sides of the relationship are always in one context.
    template <typename R>
    void assignToOne(std::shared_ptr<R> &member, const std::shared_ptr<R> &target)
    {
        if (member == target)
            return;
        adoptContextWith(target.get());
        willChange();
        member = target;
        didChange();
    }

    // The records on the to-many side `relationship`: those whose inverse points here, pending
    // changes included. Throws StoreError when the fetch fails.
    template <typename R>
    std::vector<std::shared_ptr<R>> related(const char *relationship) const
    {
        std::vector<std::shared_ptr<R>> list;
        for (auto &record : relatedRecords(relationship))
            list.push_back(std::static_pointer_cast<R>(record));
        return list;
    }

private:
    friend class StoreContext;

    void willChange();
    void didChange();
    void adoptContextWith(Record *other);
    std::vector<std::shared_ptr<Record>> relatedRecords(const char *relationship) const;

    QPointer<StoreContext> m_context;
    State m_state = State::detached;
    qint64 m_rowId = 0;
    quint64 m_sequence = 0;
    bool m_hasSnapshot = false;
};
