#pragma once

#include "core/ActivationPolicyControlling.h"

#include <QObject>
#include <QPointer>
#include <QSet>

class QWindow;

// Keeps the application an accessory (tray only) while menu-bar-only mode is on and none of its
// ordinary windows shows, and a regular application otherwise. The rule is evaluated when a window
// becomes active and one turn of the event loop after a window closed (so the closing window no
// longer counts); the tool windows (day panel, quick entry, popovers) never count. Linux shows
// every window in the taskbar whatever the policy, so becoming regular only activates the window
// that caused it. Inert under the test runner. Main thread only.
class ActivationPolicyController : public QObject, public ActivationPolicyControlling
{
    Q_OBJECT

public:
    enum class Policy { regular, accessory };
    Q_ENUM(Policy)

    ActivationPolicyController(bool menuBarOnly, bool inert, QObject *parent = nullptr);

    bool isInert() const override { return m_inert; }
    bool menuBarOnly() const override { return m_menuBarOnly; }
    // Stores the mode and applies the rule.
    void setMenuBarOnly(bool menuBarOnly) override;
    Policy policy() const { return m_policy; }
    // Sets the policy without the rule (a test-runner start is an accessory).
    void setPolicy(Policy policy);

    // Follows the windows from now on. Once.
    void startObserving();
    // Sets the policy the rule asks for; becoming regular activates `activated` or, without it,
    // the first ordinary window shown.
    void updatePolicy(QWindow *activated = nullptr);
    // Whether an ordinary window (not a tool window, popup or panel) is shown.
    static bool hasVisibleRegularWindow();

signals:
    void policyChanged();

private:
    static bool counts(const QWindow *window);
    void follow(QWindow *window);
    void windowBecameActive(QWindow *window);

    bool m_menuBarOnly;
    bool m_inert;
    bool m_observing = false;
    Policy m_policy = Policy::regular;
    QSet<QWindow *> m_followed;
};
