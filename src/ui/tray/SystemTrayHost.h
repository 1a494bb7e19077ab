#pragma once

#include "TrayHost.h"

#include <QSystemTrayIcon>

// The tray icon of the desktop: a StatusNotifierItem where the session has a watcher, else an
// X11 tray icon (Qt decides at the first tray query in the process). Shown from the start.
class SystemTrayHost final : public TrayHost
{
    Q_OBJECT

public:
    explicit SystemTrayHost(QObject *parent = nullptr);

    void setIcon(const QImage &image) override;
    void setToolTip(const QString &text) override;
    void setContextMenu(QMenu *menu) override;
    std::optional<QRect> iconGeometry() const override;

    QSystemTrayIcon &icon() { return m_icon; }

private:
    QSystemTrayIcon m_icon;
};
