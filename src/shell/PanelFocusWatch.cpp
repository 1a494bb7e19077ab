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
    if (!m_watching || !window || !window->isVisible())
        return;
    if (m_owns(window)) {
        m_awaitingFocus = false;
        return;
    }
    if (m_awaitingFocus && (!m_askedForFocus || m_askingUntilFocused || (m_attachedTo && m_attachedTo(window)))) {
        m_askedForFocus = true;
        emit focusWanted();
        return;
    }
    emit focusMovedAway();
}

void PanelFocusWatch::followApplicationState(Qt::ApplicationState state)
{
    if (!m_watching || m_awaitingFocus || state == Qt::ApplicationActive || m_confirming)
        return;
    m_confirming = true;
    QTimer::singleShot(0, this, &PanelFocusWatch::confirmApplicationLeft);
}

void PanelFocusWatch::confirmApplicationLeft()
{
    m_confirming = false;
    if (m_watching && !m_awaitingFocus && QGuiApplication::applicationState() != Qt::ApplicationActive)
        emit applicationLeft();
}
