/*
 * Turns Qt's application-wide focus and activation signals into focusWanted, focusMovedAway and
 * applicationLeft. Both slots stay connected for the object's whole life, so start and stop only
 * change flags that the slots read. followFocus reacts at once, while a loss of activation goes
 * through a zero timer to confirmApplicationLeft, which tests it again. The flag m_awaitingFocus
 * links the two paths: until an owned window gets the focus, the application path stays silent.
 */
#include "PanelFocusWatch.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

PanelFocusWatch::PanelFocusWatch(Owns owns, Owns attachedTo, QObject *parent)
    : QObject(parent), m_owns(std::move(owns)), m_attachedTo(std::move(attachedTo))
{
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &PanelFocusWatch::followFocus);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &PanelFocusWatch::followApplicationState);
}

void PanelFocusWatch::start(bool awaitingFocus)
{
    m_watching = true;
    m_awaitingFocus = awaitingFocus;
    m_askedForFocus = false;
    m_askingUntilFocused = false;
}

void PanelFocusWatch::awaitFocusAgain()
{
    if (!m_watching)
        return;
    start(true);
    // Set after start, which clears it.
    m_askingUntilFocused = true;
}

void PanelFocusWatch::stop()
{
    m_watching = false;
    m_awaitingFocus = false;
}

void PanelFocusWatch::followFocus(QWindow *window)
{
    // None: the application is losing the focus, which its state change reports. A hidden window
    // is one whose activation arrives after it went.
    if (!window || !window->isVisible())
        return;
    // Called before the m_watching test, so windows focused between showings are remembered too.
    // Otherwise a window open for long would count as just shown at the next showing.
    const bool justShown = firstFocusSinceShown(window);
    if (!m_watching)
        return;
    if (m_owns(window)) {
        m_awaitingFocus = false;
        return;
    }
    // A window manager hands a closed dialog's focus to a window that had it before: a window
    // opening meanwhile takes it as it would at any other time.
    const bool handedOver = m_askingUntilFocused && !justShown;
    // After start(true), the first foreign window emits focusWanted and a second one
    // focusMovedAway, unless the panel is attached to it. After awaitFocusAgain, every window that
    // already had the focus emits focusWanted.
    if (m_awaitingFocus
        && ((!m_askingUntilFocused && !m_askedForFocus) || handedOver || (m_attachedTo && m_attachedTo(window)))) {
        m_askedForFocus = true;
        emit focusWanted();
        return;
    }
    emit focusMovedAway(justShown);
}

bool PanelFocusWatch::firstFocusSinceShown(QWindow *window)
{
    if (m_focusedSinceShown.contains(window))
        return false;
    // Drops the entry and both its connections together, so a window shown again starts afresh
    // without a leftover connection from its earlier showing.
    const auto forget = [this, window] {
        const Forgetting forgetting = m_focusedSinceShown.take(window);
        disconnect(forgetting.hidden);
        disconnect(forgetting.destroyed);
    };
    m_focusedSinceShown.insert(window, {connect(window, &QWindow::visibleChanged, this,
                                                [forget](bool visible) {
                                                    if (!visible)
                                                        forget();
                                                }),
                                        connect(window, &QObject::destroyed, this, forget)});
    return true;
}

void PanelFocusWatch::followApplicationState(Qt::ApplicationState state)
{
    // m_confirming keeps one timer pending however many state changes arrive.
    if (!m_watching || m_awaitingFocus || state == Qt::ApplicationActive || m_confirming)
        return;
    m_confirming = true;
    QTimer::singleShot(0, this, &PanelFocusWatch::confirmApplicationLeft);
}

void PanelFocusWatch::confirmApplicationLeft()
{
    m_confirming = false;
    // stop or a new activation may have come before the timer fired, so every condition is read
    // again.
    if (m_watching && !m_awaitingFocus && QGuiApplication::applicationState() != Qt::ApplicationActive)
        emit applicationLeft();
}
