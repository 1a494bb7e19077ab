#pragma once

#include <QObject>

// Whether the internet can be reached, as the system reports it. Implementations: Qt's network
// information (NetworkManager on Linux), a settable one.
class ConnectivitySource : public QObject
{
    Q_OBJECT

public:
    enum class Reachability { unknown, online, offline };
    Q_ENUM(Reachability)

    using QObject::QObject;

    // Begins watching; reachability stays unknown until then.
    virtual void start() = 0;
    virtual Reachability reachability() const = 0;

signals:
    void reachabilityChanged(ConnectivitySource::Reachability reachability);
};
