#include "KeysTypedAhead.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>
#include <utility>

KeysTypedAhead::KeysTypedAhead(const KeyStreamMark &mark, QObject *parent) : QObject(parent), m_mark(mark)
{
    m_giveUp.setSingleShot(true);
    m_giveUp.setInterval(giveUpMs);
    connect(&m_giveUp, &QTimer::timeout, this, &KeysTypedAhead::release);
    m_giveUp.start();
    // Qt hands a key to the window it holds focused when the key is read: from the panel's focus on
    // its keys reach it by themselves, and keys read before went to their windows already.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
        if (m_panel && window && window == m_panel->windowHandle())
            end();
    });
    qApp->installEventFilter(this);
}

KeysTypedAhead::~KeysTypedAhead()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void KeysTypedAhead::handTo(QWidget &panel, QWidget &field)
{
    if (m_ended)
        return;
    // The limit still runs: a panel the window manager never focuses must not take keys typed
    // long after the press from the window the user typed them in.
    m_panel = &panel;
    m_field = &field;
    connect(&panel, &QObject::destroyed, this, &KeysTypedAhead::end);
    // A held Return can save the line and close the panel, which ends this.
    const std::vector<Held> held = std::exchange(m_held, {});
    for (const Held &key : held) {
        if (m_ended || !m_field)
            return;
        QCoreApplication::sendEvent(m_field, key.event.get());
    }
}

void KeysTypedAhead::release()
{
    if (m_ended)
        return;
    const std::vector<Held> held = std::exchange(m_held, {});
    end();
    for (const Held &key : held) {
        if (key.receiver)
            QCoreApplication::sendEvent(key.receiver, key.event.get());
    }
}

void KeysTypedAhead::comeFirst()
{
    if (m_ended)
        return;
    // The filter installed last is asked first.
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this);
}

bool KeysTypedAhead::takes(const QObject *watched, const QKeyEvent &key) const
{
    if (!watched->isWidgetType())
        return false;
    if (m_panel && static_cast<const QWidget *>(watched)->window() == m_panel)
        return false;
    return m_mark.isAfter(key.timestamp(), key.nativeScanCode(), key.type() != QEvent::KeyRelease);
}

bool KeysTypedAhead::eventFilter(QObject *watched, QEvent *event)
{
    if (m_ended)
        return false;
    switch (event->type()) {
    case QEvent::Hide:
        if (watched == m_panel)
            end();
        break;
    case QEvent::ShortcutOverride:
        // Taken, so no shortcut of that window runs; the key press follows.
        if (takes(watched, *static_cast<QKeyEvent *>(event))) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (auto *key = static_cast<QKeyEvent *>(event); takes(watched, *key)) {
            if (m_field)
                QCoreApplication::sendEvent(m_field, key);
            else
                m_held.push_back({watched, std::unique_ptr<QKeyEvent>(key->clone())});
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void KeysTypedAhead::end()
{
    if (m_ended)
        return;
    m_ended = true;
    m_held.clear();
    m_giveUp.stop();
    qApp->removeEventFilter(this);
    deleteLater();
}
