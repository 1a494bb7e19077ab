/*
 * A cancel flag, announced by a signal or polled through an exception.
 */
#include "TaskCancellation.h"

#include "prefs/LocalizedText.h"

void TaskCancellation::cancel()
{
    if (m_cancelled)
        return;
    // Set before the signal, so a slot that cancels again returns at once.
    m_cancelled = true;
    emit cancelled();
}

void TaskCancellation::throwIfCancelled() const
{
    if (m_cancelled)
        throw CancellationError();
}

CancellationError::CancellationError()
    : AppError(textKey("network.error.cancelled"), {}, QStringLiteral("cancelled"))
{
}
