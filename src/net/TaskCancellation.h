#pragma once

#include "platform/AppError.h"

#include <QCoroTask>
#include <QObject>
#include <chrono>

// Cancels the asynchronous work it is handed to: requests in flight are aborted, waits and long
// loops stop at their next check. Cancelling cannot be undone.
class TaskCancellation : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void cancel();
    bool isCancelled() const { return m_cancelled; }
    // Throws `CancellationError` once cancelled.
    void throwIfCancelled() const;

    // Waits on a monotonic timer; ends at once with CancellationError when `cancellation` (may be
    // null) is or becomes cancelled.
    static QCoro::Task<> sleep(std::chrono::milliseconds duration, TaskCancellation *cancellation);

signals:
    void cancelled();

private:
    bool m_cancelled = false;
};

// The work was cancelled by its caller; not a failure to show.
class CancellationError : public AppError
{
public:
    CancellationError();
};
