/*
 * Filters the events of the whole application and reports the moment of each user input to the
 * model.
 */
#include "UserInputWatch.h"

#include "core/AppModel.h"
#include "time/AppClock.h"

#include <QCoreApplication>
#include <QEvent>

UserInputWatch::UserInputWatch(AppModel &model, QObject *parent) : QObject(parent), m_model(&model)
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

UserInputWatch::~UserInputWatch()
{
    // The application object may already be gone at this point.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool UserInputWatch::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        // The guarded pointer turns null if the model is destroyed before this filter.
        if (m_model)
            m_model->noteUserAtWork(AppClock::now());
        break;
    default:
        break;
    }
    // The base filter returns false, so the event still reaches its receiver.
    return QObject::eventFilter(watched, event);
}
