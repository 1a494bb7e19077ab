#pragma once

#include <QSemaphore>
#include <QThreadPool>
#include <memory>

// Holds the global thread pool to one busy thread until `release`, so work handed to it waits: what
// a test sees meanwhile is what the UI thread shows while a worker is slow.
class HeldThreadPool
{
public:
    HeldThreadPool()
    {
        QThreadPool &pool = *QThreadPool::globalInstance();
        pool.waitForDone();
        m_threads = pool.maxThreadCount();
        pool.setMaxThreadCount(1);
        pool.start([held = m_held] { held->acquire(); });
    }
    ~HeldThreadPool()
    {
        release();
        QThreadPool::globalInstance()->waitForDone();
        QThreadPool::globalInstance()->setMaxThreadCount(m_threads);
    }
    HeldThreadPool(const HeldThreadPool &) = delete;
    HeldThreadPool &operator=(const HeldThreadPool &) = delete;

    void release()
    {
        if (!std::exchange(m_released, true))
            m_held->release();
    }

private:
    std::shared_ptr<QSemaphore> m_held = std::make_shared<QSemaphore>();
    int m_threads = 0;
    bool m_released = false;
};
