/*
 * Switches the application between regular and accessory from two inputs: the menu-bar-only mode
 * and the windows shown. Windows are picked up in startObserving and when one takes focus, and
 * each is then followed for hiding and destruction. These events and a change of mode lead to
 * updatePolicy, which works the rule out afresh from the top-level windows instead of keeping a
 * count.
 */
#include "ActivationPolicyController.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <algorithm>

ActivationPolicyController::ActivationPolicyController(bool menuBarOnly, bool inert, QObject *parent)
    : QObject(parent), m_menuBarOnly(menuBarOnly), m_inert(inert)
{
}

void ActivationPolicyController::setMenuBarOnly(bool menuBarOnly)
{
    m_menuBarOnly = menuBarOnly;
    updatePolicy();
}

void ActivationPolicyController::setPolicy(Policy policy)
{
    if (policy == m_policy)
        return;
    m_policy = policy;
    emit policyChanged();
}

void ActivationPolicyController::startObserving()
{
    // Without a GUI application there are no windows to follow.
    if (m_inert || m_observing || !qGuiApp)
        return;
    m_observing = true;
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &ActivationPolicyController::windowBecameActive);
    for (QWindow *window : QGuiApplication::topLevelWindows())
        follow(window);
}

void ActivationPolicyController::windowBecameActive(QWindow *window)
{
    // Null means that no window of the application has the focus any more.
    if (!window)
        return;
    follow(window);
    updatePolicy(window);
}

void ActivationPolicyController::follow(QWindow *window)
{
    // Keeps a window from being connected again each time it takes the focus.
    if (m_followed.contains(window))
        return;
    m_followed.insert(window);
    // Evaluated a turn later, when the closing window no longer shows.
    const auto afterClose = [this] { QTimer::singleShot(0, this, [this] { updatePolicy(); }); };
    connect(window, &QWindow::visibleChanged, this, [afterClose](bool visible) {
        if (!visible)
            afterClose();
    });
    // Dropping the address lets a later window created at the same place be followed too. The
    // pointer serves only as a key here, because the QWindow is already being destroyed.
    connect(window, &QObject::destroyed, this, [this, window, afterClose] {
        m_followed.remove(window);
        afterClose();
    });
}

void ActivationPolicyController::updatePolicy(QWindow *activated)
{
    if (m_inert)
        return;
    const Policy desired = m_menuBarOnly && !hasVisibleRegularWindow() ? Policy::accessory : Policy::regular;
    if (desired == m_policy)
        return;
    setPolicy(desired);
    if (desired != Policy::regular)
        return;
    // A window that doesn't count, such as a tool window, isn't raised; an ordinary one is looked
    // for instead.
    if (!activated || !counts(activated)) {
        activated = nullptr;
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (counts(window)) {
                activated = window;
                break;
            }
        }
    }
    if (activated) {
        activated->raise();
        activated->requestActivate();
    }
}

bool ActivationPolicyController::hasVisibleRegularWindow()
{
    const auto windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.cbegin(), windows.cend(), counts);
}

bool ActivationPolicyController::counts(const QWindow *window)
{
    const Qt::WindowType type = window->type();
    return window->isVisible() && (type == Qt::Window || type == Qt::Dialog);
}
