#pragma once

#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QString>

// Records what would go to the platform's accessibility bridge while it lives (the bridge gets
// nothing meanwhile), with the texts a screen reader would read at that moment. One at a time.
class AccessibleEventRecorder
{
public:
    struct Event {
        QAccessible::Event type;
        QPointer<QObject> object;
        // The event's interface's name and description when it was sent, and whether it showed.
        QString name;
        QString description;
        bool showing = false;
        // ValueChanged: the value; TextUpdated: the text inserted.
        QString text;
        QAccessible::State changedStates;
        // The interface's value, as its read-only text when it has one, when it was sent.
        QString value = {};
    };

    AccessibleEventRecorder();
    ~AccessibleEventRecorder();
    AccessibleEventRecorder(const AccessibleEventRecorder &) = delete;
    AccessibleEventRecorder &operator=(const AccessibleEventRecorder &) = delete;

    const QList<Event> &events() const { return m_events; }
    QList<Event> events(QAccessible::Event type) const;
    // Those about `object`, of any type.
    QList<Event> eventsFor(const QObject *object) const;
    void clear() { m_events.clear(); }

private:
    static void record(QAccessibleEvent *event);

    QList<Event> m_events;
    QAccessible::UpdateHandler m_previous;
};
