/*
 * Joins a model signal and a widget's Show event into one queued run of the action. A data change
 * sets m_stale, and schedule() queues run() only while the widget is visible and no run is
 * pending. A stale mark left by a hidden widget waits for its next Show.
 */
#include "ReloadsOnDataChange.h"

#include "core/AppModel.h"

#include <QEvent>
#include <QWidget>

namespace {

class DataChangeReload : public QObject
{
public:
    DataChangeReload(QWidget *widget, AppModel &model, std::function<void()> action)
        : QObject(widget), m_widget(widget), m_action(std::move(action))
    {
        widget->installEventFilter(this);
        connect(&model, &AppModel::dataVersionChanged, this, [this] {
            m_stale = true;
            schedule();
        });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Show && m_stale)
            schedule();
        return QObject::eventFilter(watched, event);
    }

private:
    void schedule()
    {
        if (m_scheduled || !m_widget->isVisible())
            return;
        m_scheduled = true;
        QMetaObject::invokeMethod(
            this, [this] { run(); }, Qt::QueuedConnection);
    }

    void run()
    {
        // Cleared before the early return, or a widget hidden meanwhile could not be scheduled
        // again.
        m_scheduled = false;
        // Hidden again before the pass ended: it runs when shown.
        if (!m_stale || !m_widget->isVisible())
            return;
        // Cleared before the action, so a change made during it marks the data stale again.
        m_stale = false;
        m_action();
    }

    QWidget *m_widget;
    std::function<void()> m_action;
    bool m_stale = false;
    bool m_scheduled = false;
};

} // namespace

void reloadsOnDataChange(QWidget *widget, AppModel &model, std::function<void()> action)
{
    new DataChangeReload(widget, model, std::move(action));
}
