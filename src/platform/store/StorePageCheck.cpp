#include "StorePageCheck.h"

#include <QObject>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <sqlite3.h>
#include <thread>

namespace {

std::atomic<int> pending{0};

// What the engine answers for a file it finds damaged.
bool isDamage(int code)
{
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

// Rows past the first few add nothing a reader of the log needs.
constexpr int rowsTold = 3;

} // namespace

struct StorePageCheck::Shared {
    std::function<void(const QString &)> damaged;
    // Answers are posted to it; it lives on the owner's thread, and outlives the worker.
    std::unique_ptr<QObject> receiver = std::make_unique<QObject>();
    std::thread worker;
    std::mutex mutex;
    sqlite3 *connection = nullptr;
    bool stopped = false;
    std::optional<QString> damage;
    std::atomic<bool> answered{false};

    // Runs on the worker: the quick check on a connection of its own.
    void check(const QString &path)
    {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, 1000);
            {
                const std::lock_guard lock(mutex);
                connection = db;
                if (stopped)
                    sqlite3_interrupt(db);
            }
            QStringList found;
            sqlite3_stmt *statement = nullptr;
            int code = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr);
            while (code == SQLITE_OK || code == SQLITE_ROW) {
                code = sqlite3_step(statement);
                if (code != SQLITE_ROW)
                    break;
                const QString row = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
                if (row != QLatin1String("ok") && found.size() < rowsTold)
                    found << row;
            }
            if (isDamage(code))
                found << QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(statement);
            {
                const std::lock_guard lock(mutex);
                connection = nullptr;
                if (!found.isEmpty())
                    damage = QStringLiteral("a check of its pages found: ") + found.join(QStringLiteral("; "));
            }
        }
        sqlite3_close(db);
    }

    // Once; telling only on the owner's thread.
    void answer(bool tell)
    {
        if (answered.exchange(true))
            return;
        --pending;
        if (tell && damage && damaged)
            damaged(*damage);
    }

    void join()
    {
        if (worker.joinable())
            worker.join();
    }
};

StorePageCheck::StorePageCheck(const QString &path, std::function<void(const QString &why)> damaged)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->damaged = std::move(damaged);
    ++pending;
    m_shared->worker = std::thread([shared = m_shared, path] {
        shared->check(path);
        // A sound file wakes nobody: the window settles as soon as without the check.
        if (!shared->damage)
            shared->answer(false);
        else
            QMetaObject::invokeMethod(
                shared->receiver.get(), [shared] { shared->answer(true); }, Qt::QueuedConnection);
    });
}

StorePageCheck::~StorePageCheck()
{
    stop();
    // Drops the answer still posted to it.
    m_shared->receiver.reset();
}

std::optional<QString> StorePageCheck::stop()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->stopped = true;
        if (m_shared->connection)
            sqlite3_interrupt(m_shared->connection);
    }
    m_shared->join();
    m_shared->answer(false);
    return m_shared->damage;
}

std::optional<QString> StorePageCheck::wait()
{
    m_shared->join();
    m_shared->answer(false);
    return m_shared->damage;
}

bool StorePageCheck::isPending() const
{
    return !m_shared->answered;
}

int StorePageCheck::pendingCount()
{
    return pending;
}
