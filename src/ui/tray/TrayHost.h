#pragma once

#include "tray/StatusItemClick.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <optional>

class QMenu;

// The tray icon as the controller drives it, so the controller runs offscreen against a recording
// host; the application's host is a QSystemTrayIcon.
class TrayHost : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void setIcon(const QImage &image) = 0;
    virtual void setToolTip(const QString &text) = 0;
    // Shown by the host (or Qt) on a right click; not owned.
    virtual void setContextMenu(QMenu *menu) = 0;
    // The icon's rectangle on the screen; none where the tray does not tell (StatusNotifierItem).
    virtual std::optional<QRect> iconGeometry() const = 0;

signals:
    void clicked(TrayClick click);
};
