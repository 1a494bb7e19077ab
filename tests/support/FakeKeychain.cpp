/*
 * Each job touches the item map as soon as its coroutine starts, then awaits Answering, where
 * holdJobs decides whether its handle is parked in m_held. Releasing takes handles out of that
 * list and resumes them through the event loop.
 */
#include "FakeKeychain.h"

void FakeKeychain::deliver(std::coroutine_handle<> job)
{
    QMetaObject::invokeMethod(
        this, [job] { job.resume(); }, Qt::QueuedConnection);
}

void FakeKeychain::releaseJobs()
{
    // Emptying m_held first means that no handle is queued twice, even if a resumed job parks a
    // new one.
    for (const auto job : std::exchange(m_held, {}))
        deliver(job);
}

void FakeKeychain::releaseLatestJob()
{
    if (!m_held.isEmpty())
        deliver(m_held.takeLast());
}

QCoro::Task<CredentialStore::Answer> FakeKeychain::readItem(QString service, QString account)
{
    ++reads;
    Answer answer;
    if (!locked) {
        const auto it = items.constFind({service, account});
        // A missing item is still a definite answer, with no value in it.
        answer = {true, it == items.constEnd() ? std::nullopt : std::optional(*it)};
    }
    co_await Answering{*this};
    co_return answer;
}

QCoro::Task<int> FakeKeychain::deleteItem(QString service, QString account)
{
    if (refusesDeletionWith)
        return answer(*refusesDeletionWith);
    items.remove({service, account});
    return answer(0);
}

QCoro::Task<int> FakeKeychain::answer(int status)
{
    co_await Answering{*this};
    co_return status;
}

QCoro::Task<int> FakeKeychain::addItem(QString value, QString service, QString account)
{
    if (!refusesAdditionWith)
        items.insert({service, account}, storesInstead.value_or(value));
    co_await Answering{*this};
    co_return refusesAdditionWith.value_or(0);
}
