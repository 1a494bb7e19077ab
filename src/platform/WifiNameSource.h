#pragma once

#include "WifiStatus.h"

#include <QObject>

// The Wi-Fi network the machine is on, kept current while watched. Main thread only.
class WifiNameSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The status last read; all absent before the first read has answered.
    virtual WifiStatus status() const = 0;
    // Reads the status again in the background; `statusChanged` follows when it differs.
    virtual void refresh() = 0;
    // Follows the system's changes until `stopWatching`; starting reads at once.
    virtual void startWatching() = 0;
    virtual void stopWatching() = 0;

signals:
    void statusChanged();
};
