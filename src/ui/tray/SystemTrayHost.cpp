#include "SystemTrayHost.h"

#include "platform/X11WindowPlace.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>
#include <QWindow>

namespace {

// Qt's window for an X11 tray icon, embedded in the tray; none with a StatusNotifierItem.
const QWindow *embeddedIconWindow()
{
    for (const QWidget *widget : QApplication::topLevelWidgets())
        if (widget->inherits("QSystemTrayIconSys") && widget->isVisible())
            return widget->windowHandle();
    return nullptr;
}

} // namespace

SystemTrayHost::SystemTrayHost(QObject *parent) : TrayHost(parent)
{
    connect(&m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
        case QSystemTrayIcon::Trigger:
            emit clicked(TrayClick::primary);
            break;
        case QSystemTrayIcon::Context:
            emit clicked(TrayClick::context);
            break;
        case QSystemTrayIcon::DoubleClick:
        case QSystemTrayIcon::MiddleClick:
        case QSystemTrayIcon::Unknown:
            break;
        }
    });
}

void SystemTrayHost::setIcon(const QImage &image)
{
    auto icon = m_icons.constFind(image.cacheKey());
    if (icon == m_icons.cend()) {
        if (m_icons.size() >= maximumIcons)
            m_icons.clear();
        icon = m_icons.insert(image.cacheKey(), QIcon(QPixmap::fromImage(image)));
    }
    m_icon.setIcon(*icon);
    if (!m_icon.isVisible())
        m_icon.show();
}

void SystemTrayHost::setToolTip(const QString &text)
{
    m_icon.setToolTip(text);
}

void SystemTrayHost::setContextMenu(QMenu *menu)
{
    m_icon.setContextMenu(menu);
}

std::optional<QRect> SystemTrayHost::iconGeometry() const
{
    const QRect rect = m_icon.geometry();
    if (rect.isEmpty())
        return std::nullopt;
    // Qt reads an X11 tray icon's place when the tray embeds it; a tray that moves afterwards (to its
    // edge of the screen, as it lays itself out) takes the icon along unseen by Qt. The server knows,
    // and knows when it is not shown yet.
    if (const QWindow *window = embeddedIconWindow())
        return x11WindowOnScreen(*window);
    return rect;
}
