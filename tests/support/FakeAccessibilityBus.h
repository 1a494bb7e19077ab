#pragma once

#include <QObject>

// Stands in for the desktop's accessibility bus launcher (`org.a11y.Bus`) on the test's session
// bus, so the toolkit's screen-reader bridge switches on (QAccessible::isActive) without the
// AT-SPI services: it hands out the session bus itself as the accessibility bus. Needs the xcb
// platform, the one whose bridge listens for it. Events then reach an update handler such as
// AccessibleEventRecorder; no registry listens, so nothing else happens to them.
class FakeAccessibilityBus : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")

public:
    FakeAccessibilityBus();
    ~FakeAccessibilityBus() override;

    bool isRegistered() const { return m_registered; }
    // Registered, and the toolkit's bridge switched on by it: it looks for the bus once the event
    // loop runs.
    bool switchesTheBridgeOn(int timeoutMs = 10000) const;

public slots:
    QString GetAddress();

private:
    bool m_registered = false;
};
