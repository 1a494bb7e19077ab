#include "HostedWindow.h"

#include "shell/AppWindowSpec.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHideEvent>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// A window to assistive technology, named by its title: a plain widget would be an unnamed filler.
QAccessibleInterface *hostedWindowAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("HostedWindow") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

HostedWindow::HostedWindow(AppWindow window, ContentFactory factory, QWidget *parent)
    : QWidget(parent, AppWindowSpec::of(window).isUtility ? Qt::Tool | Qt::WindowStaysOnTopHint : Qt::Window),
      m_window(window),
      m_factory(std::move(factory)),
      m_layout(new QVBoxLayout(this))
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(hostedWindowAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    const AppWindowSpec &spec = AppWindowSpec::of(window);
    setObjectName(spec.identifier);
    setWindowTitle(appWindowTitle(window));
    setAccessibleName(windowTitle());
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The utility window stays when the application is left.
    setAttribute(Qt::WA_MacAlwaysShowToolWindow, spec.isUtility);
    // The desktop's Close: as the title bar's button does (the main window hides).
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this), &QShortcut::activated, this, &QWidget::close);
    if (m_factory)
        rebuildContent();
}

void HostedWindow::setContentFactory(ContentFactory factory)
{
    m_factory = std::move(factory);
    rebuildContent();
}

void HostedWindow::rebuildContent()
{
    // The old content's hide runs before the new one shows, so what it keeps (a retained week)
    // is let go before the new content takes it.
    if (m_content)
        m_content->hide();
    QWidget *next = m_factory ? m_factory(this) : new QWidget;
    next->setParent(this);
    if (m_content) {
        m_layout->replaceWidget(m_content, next);
        m_content->deleteLater();
    } else {
        m_layout->addWidget(next);
    }
    m_content = next;
    m_content->show();
}

void HostedWindow::setMenuBar(QWidget *menuBar)
{
    m_layout->setMenuBar(menuBar);
}

void HostedWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        emit hidden();
}
