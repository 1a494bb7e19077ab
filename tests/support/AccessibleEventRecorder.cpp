/*
 * Copies each accessibility update into a plain record while Qt is sending it, since the event is
 * not kept after the call. A static handler replaces Qt's process-wide one and reaches the living
 * recorder through a file-level pointer; the destructor puts the earlier handler back. The query
 * methods filter the records in the order they arrived.
 */
#include "AccessibleEventRecorder.h"

namespace {

AccessibleEventRecorder::Event describe(QAccessibleEvent *event)
{
    AccessibleEventRecorder::Event recorded{event->type(), event->object(), {}, {}, false, {}, {}};
    if (QAccessibleInterface *face = event->accessibleInterface()) {
        recorded.name = face->text(QAccessible::Name);
        recorded.description = face->text(QAccessible::Description);
        recorded.showing = !face->state().invisible;
        QAccessibleTextInterface *text = face->textInterface();
        recorded.value = text ? text->text(0, text->characterCount()) : face->text(QAccessible::Value);
    }
    // The type tells which subclass the event is, so each cast holds only under its own case.
    // Other types leave text and changedStates empty.
    switch (event->type()) {
    case QAccessible::ValueChanged:
        recorded.text = static_cast<QAccessibleValueChangeEvent *>(event)->value().toString();
        break;
    case QAccessible::TextUpdated:
        recorded.text = static_cast<QAccessibleTextUpdateEvent *>(event)->textInserted();
        break;
    case QAccessible::StateChanged:
        recorded.changedStates = static_cast<QAccessibleStateChangeEvent *>(event)->changedStates();
        break;
    default:
        break;
    }
    return recorded;
}

AccessibleEventRecorder *current = nullptr;

} // namespace

AccessibleEventRecorder::AccessibleEventRecorder()
{
    // A second recorder would take the pointer from the first and null it for both when it ends.
    Q_ASSERT(!current);
    // Set before the handler goes in, so that the first event already finds its recorder.
    current = this;
    m_previous = QAccessible::installUpdateHandler(&AccessibleEventRecorder::record);
}

AccessibleEventRecorder::~AccessibleEventRecorder()
{
    QAccessible::installUpdateHandler(m_previous);
    current = nullptr;
}

QList<AccessibleEventRecorder::Event> AccessibleEventRecorder::events(QAccessible::Event type) const
{
    QList<Event> matching;
    for (const Event &event : m_events) {
        if (event.type == type)
            matching.append(event);
    }
    return matching;
}

QList<AccessibleEventRecorder::Event> AccessibleEventRecorder::eventsFor(const QObject *object) const
{
    QList<Event> matching;
    for (const Event &event : m_events) {
        if (event.object == object)
            matching.append(event);
    }
    return matching;
}

void AccessibleEventRecorder::record(QAccessibleEvent *event)
{
    if (current)
        current->m_events.append(describe(event));
}
