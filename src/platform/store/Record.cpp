/*
 * Connects a record to its owning context, held in a QPointer that turns null when the context is
 * destroyed. Change notices and to-many queries go through that pointer, so a record without a
 * context can still be changed, but it notifies nobody and has no related records.
 */
#include "Record.h"

#include "RecordDescriptor.h"
#include "StoreContext.h"
#include "StoreError.h"

Record::~Record() = default;

StoreContext *Record::context() const
{
    return m_context.data();
}

QVariant Record::idValue() const
{
    return descriptor().columns.front().read(*this);
}

PersistentId Record::persistentId() const
{
    return {&descriptor(), SqlValue::identityKey(idValue())};
}

void Record::willChange()
{
    if (StoreContext *owner = m_context.data())
        owner->recordWillChange(this);
}

void Record::didChange()
{
    if (StoreContext *owner = m_context.data())
        owner->recordDidChange();
}

void Record::adoptContextWith(Record *other)
{
    if (!other)
        return;
    StoreContext *mine = m_context.data();
    StoreContext *theirs = other->m_context.data();
    // A `deleted` record is not free: its deletion is unsaved, so it still belongs to its context.
    const bool iAmFree = !mine || m_state == State::detached || m_state == State::removed;
    const bool theyAreFree = !theirs || other->m_state == State::detached || other->m_state == State::removed;
    // With exactly one side free, that side is inserted into the other's context unless the
    // context is read-only. Two free or two owned records stay as they are.
    if (iAmFree && !theyAreFree && !theirs->isReadOnly())
        theirs->insert(shared_from_this());
    else if (theyAreFree && !iAmFree && !mine->isReadOnly())
        mine->insert(other->shared_from_this());
}

std::vector<std::shared_ptr<Record>> Record::relatedRecords(const char *relationship) const
{
    const ToManyDescriptor *relation = descriptor().toManyNamed(QString::fromLatin1(relationship));
    if (!relation)
        throw StoreError(
            QStringLiteral("%1 has no relationship %2").arg(descriptor().name, QLatin1String(relationship)));
    StoreContext *owner = m_context.data();
    if (!owner || m_state == State::detached || m_state == State::removed)
        return {};
    // The inverse column holds this record's id, so matching on it finds the other side.
    return owner->fetchRecords(relation->target(),
                               FetchDescriptor(Predicate::compare(relation->inverse, Predicate::Op::equal, idValue())));
}
