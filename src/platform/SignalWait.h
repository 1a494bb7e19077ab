#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <coroutine>
#include <memory>
#include <utility>

// Awaits one emission of a signal, at most `limit` long; `co_await` gives true when the signal came,
// false on the time limit. The signal's call is queued, so the waiting coroutine never resumes
// inside the emitter. Unlike QCoro's signal awaiter, whose queued call refers to the awaiter, a
// call still queued when the wait has ended (the signal emitted twice, or just before the time
// limit) finds nothing to resume.
template<typename T, typename Signal>
class SignalWait
{
public:
    SignalWait(T *object, Signal signal, std::chrono::milliseconds limit)
        : m_object(object), m_signal(signal), m_limit(limit)
    {
    }
    SignalWait(SignalWait &&) noexcept = default;
    SignalWait &operator=(SignalWait &&) = delete;
    ~SignalWait()
    {
        if (m_state)
            QObject::disconnect(m_state->connection);
    }

    bool await_ready() const noexcept { return !m_object; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        m_state = std::make_shared<State>();
        m_state->waiting = waiting;
        const std::weak_ptr<State> state = m_state;
        m_state->connection = QObject::connect(
            m_object.data(), m_signal, m_object.data(), [state] { State::finish(state, true); },
            Qt::QueuedConnection);
        m_state->timer.setSingleShot(true);
        QObject::connect(&m_state->timer, &QTimer::timeout, [state] { State::finish(state, false); });
        m_state->timer.start(m_limit);
    }
    bool await_resume() const noexcept { return m_state && m_state->came; }

private:
    struct State {
        QMetaObject::Connection connection;
        QTimer timer;
        std::coroutine_handle<> waiting;
        bool came = false;

        static void finish(const std::weak_ptr<State> &weak, bool came)
        {
            const auto state = weak.lock();
            if (!state || !state->waiting)
                return;
            QObject::disconnect(state->connection);
            state->timer.stop();
            state->came = came;
            std::exchange(state->waiting, {}).resume();
        }
    };

    QPointer<T> m_object;
    Signal m_signal;
    std::chrono::milliseconds m_limit;
    std::shared_ptr<State> m_state;
};
