/*
 * Times launch up to the first paint of a top-level widget: install() puts a heap-allocated filter
 * on the application, which logs one line at that paint, then removes and deletes itself.
 */
#include "FirstPaintLog.h"

#include "prefs/Log.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QWidget>

namespace {

const QLoggingCategory &startupLog()
{
    // QLoggingCategory keeps the pointer it is given, not a copy, so these bytes must live as long
    // as the category.
    static const QByteArray name = (logSubsystem() + QStringLiteral(".startup")).toUtf8();
    static const QLoggingCategory category(name.constData(), QtInfoMsg);
    return category;
}

} // namespace

FirstPaintLog::FirstPaintLog() : QObject(qApp)
{
    m_sinceInstall.start();
}

void FirstPaintLog::install()
{
    if (startupLog().isDebugEnabled())
        qApp->installEventFilter(new FirstPaintLog);
}

bool FirstPaintLog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()) {
        qCDebug(startupLog).noquote() << message << m_sinceInstall.elapsed() << "ms"
                                      << static_cast<QWidget *>(watched)->objectName();
        qApp->removeEventFilter(this);
        // Deferred, because the filter is still inside its own handler here.
        deleteLater();
    }
    return false;
}
