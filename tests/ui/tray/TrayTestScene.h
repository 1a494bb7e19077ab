#pragma once

#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TimeZoneGuard.h"
#include "shell/ShellWindowing.h"
#include "ui/theme/ThemeManager.h"
#include "ui/tray/TrayHost.h"

#include <QList>
#include <QStringList>

// A tray that records what it was handed.
class RecordingTrayHost final : public TrayHost
{
public:
    // Cache keys of the images, one per call, so a repeated icon adds an entry too.
    QList<qint64> icons;
    QStringList toolTips;
    QMenu *menu = nullptr;
    // Empty stands for a tray that does not tell where its icon is.
    std::optional<QRect> geometry;

    void setIcon(const QImage &image) override { icons << image.cacheKey(); }
    void setToolTip(const QString &text) override { toolTips << text; }
    void setContextMenu(QMenu *contextMenu) override { menu = contextMenu; }
    std::optional<QRect> iconGeometry() const override { return geometry; }
    void click(TrayClick click) { emit clicked(click); }
};

// Windows that only record what was asked of them.
class RecordingWindows final : public ShellWindowing
{
public:
    // Entries end in the enum's number, as in "close 0", so reordering AppWindow changes what
    // tests must expect.
    QStringList calls;
    // Set by the test; open() and close() leave it alone.
    bool mainVisible = false;

    void open(AppWindow window) override { calls << QStringLiteral("open %1").arg(int(window)); }
    void close(AppWindow window) override { calls << QStringLiteral("close %1").arg(int(window)); }
    bool isVisible(AppWindow window) const override { return window == AppWindow::main && mainVisible; }
    void toggle(AppWindow window) override { calls << QStringLiteral("toggle %1").arg(int(window)); }
    void openWhatsNew(const std::optional<QString> &) override {}
};

// A model at 14:00 on Tuesday 10 March 2026 in Berlin with its live theme.
struct TrayTestScene {
    static QDateTime local(int hour, int minute = 0)
    {
        // Reads the process's zone, so it needs the guard below: 14:00 in Berlin that day is 13:00
        // UTC.
        return QDateTime(QDate(2026, 3, 10), QTime(hour, minute), Qt::LocalTime).toUTC();
    }

    // The order matters: the zone before the clock's local(14), and the clock before the model.
    TimeZoneGuard zone{"Europe/Berlin"};
    FixedClock clock{local(14)};
    AppModelFixture f;
    ThemeManager themes{f.prefs, f.model};
    RecordingWindows windows;
};
