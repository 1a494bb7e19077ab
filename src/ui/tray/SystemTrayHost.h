#pragma once

#include "TrayHost.h"
#include "tray/RingImageCache.h"

#include <QHash>
#include <QIcon>
#include <QSystemTrayIcon>

// The tray icon of the desktop: a StatusNotifierItem where the session has a watcher, else an
// X11 tray icon (Qt decides at the first tray query in the process). Shown from the start. The
// pulse shows the same frames over and over, so each image (by its cache key) is converted to an
// icon once; the icons of the last `maximumIcons` images are kept.
class SystemTrayHost final : public TrayHost
{
    Q_OBJECT

public:
    // One pulse cycle's frames.
    static constexpr qsizetype maximumIcons = RingImageCache::maximumImages;

    explicit SystemTrayHost(QObject *parent = nullptr);

    void setIcon(const QImage &image) override;
    void setToolTip(const QString &text) override;
    void setContextMenu(QMenu *menu) override;
    std::optional<QRect> iconGeometry() const override;

    QSystemTrayIcon &icon() { return m_icon; }

private:
    QSystemTrayIcon m_icon;
    QHash<qint64, QIcon> m_icons;
};
