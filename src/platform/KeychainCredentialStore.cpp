/*
 * Runs each keychain operation as one QtKeychain job that is set up, awaited through finished()
 * and only then asked for its error or data. The job has to outlive the wait, so its auto-deletion
 * is off and the unique_ptr in the waiting task frees it.
 */
#include "KeychainCredentialStore.h"

#include <QCoroSignal>
#include <memory>
#include <qt6keychain/keychain.h>

namespace {

// Starts the job and ends when it has finished; the job stays owned by the caller.
QCoro::Task<> finished(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    auto done = qCoro(&job, &QKeychain::Job::finished); // connected before the job can finish
    job.start();
    co_await std::move(done);
}

} // namespace

QCoro::Task<CredentialStore::Answer> KeychainCredentialStore::readItem(QString service, QString account)
{
    const auto job = std::make_unique<QKeychain::ReadPasswordJob>(service);
    job->setKey(account);
    co_await finished(*job);
    Answer answer;
    // A missing entry is a definite answer without a value; any other error leaves the answer
    // indefinite, so it is not mistaken for absence.
    answer.definite = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
    if (job->error() == QKeychain::NoError) {
        const QByteArray bytes = job->binaryData();
        const QString text = QString::fromUtf8(bytes);
        // Decoding replaces invalid bytes, so encoding the text again gives different bytes: a
        // secret of the single byte 0xFF is a definite answer but has no value.
        if (text.toUtf8() == bytes)
            answer.value = text;
    }
    co_return answer;
}

QCoro::Task<int> KeychainCredentialStore::deleteItem(QString service, QString account)
{
    const auto job = std::make_unique<QKeychain::DeletePasswordJob>(service);
    job->setKey(account);
    co_await finished(*job);
    co_return job->error() == QKeychain::EntryNotFound ? 0 : int(job->error());
}

QCoro::Task<int> KeychainCredentialStore::addItem(QString value, QString service, QString account)
{
    const auto job = std::make_unique<QKeychain::WritePasswordJob>(service);
    job->setKey(account);
    job->setBinaryData(value.toUtf8());
    co_await finished(*job);
    co_return int(job->error());
}
