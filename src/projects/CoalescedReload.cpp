/*
 * Folds requests made before the event loop runs into one reload.
 */
#include "CoalescedReload.h"

#include <QTimer>

void CoalescedReload::request()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before emitting, so a request made during the reload schedules another.
        m_pending = false;
        emit reload();
    });
}
