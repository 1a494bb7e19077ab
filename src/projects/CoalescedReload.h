#pragma once

#include <QObject>

// Gathers the change signals of one event-loop turn into one `reload`: a save that reloads the
// projects, the clients and the weeks rebuilds a form once, not three times.
class CoalescedReload : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void request();
    bool isPending() const { return m_pending; }

signals:
    void reload();

private:
    bool m_pending = false;
};
