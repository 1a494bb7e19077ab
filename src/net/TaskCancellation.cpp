/*
 * Carries a one-way cancelled flag to asynchronous work: code that polls meets it through
 * throwIfCancelled, code that waits is woken by the signal, and sleep uses both.
 */
#include "TaskCancellation.h"

#include "platform/LocalizedText.h"

#include <QCoroTimer>
#include <QPointer>
#include <QTimer>

void TaskCancellation::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    emit cancelled();
}

void TaskCancellation::throwIfCancelled() const
{
    if (m_cancelled)
        throw CancellationError();
}

CancellationError::CancellationError() : AppError(textKey("network.error.cancelled"), {}, QStringLiteral("cancelled"))
{
}

QCoro::Task<> TaskCancellation::sleep(std::chrono::milliseconds duration, TaskCancellation *cancellation)
{
    // Held weakly, since the object may be destroyed during the wait; the sleep then runs its full
    // time and ends normally.
    QPointer<TaskCancellation> cancel(cancellation);
    if (cancel)
        cancel->throwIfCancelled();
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QMetaObject::Connection wake;
    // Restarting the single-shot timer at 0 ms ends the wait below early; the check after it then
    // throws.
    if (cancel)
        wake = connect(cancel, &TaskCancellation::cancelled, &timer, [&timer] { timer.start(0); });
    timer.start(duration);
    co_await qCoro(timer).waitForTimeout();
    disconnect(wake);
    if (cancel)
        cancel->throwIfCancelled();
}

// Its meta-object compiled here, so a program that sends requests links no other moc output.
#include "moc_TaskCancellation.cpp"
