#include "AppModelFixture.h"
#include "FakeStatusNotifierWatcher.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "platform/LocalizedText.h"
#include "platform/StatusNotifierWatcherWait.h"
#include "shell/ShellWindowing.h"
#include "ui/theme/ThemeManager.h"
#include "ui/tray/DayViewPanel.h"
#include "ui/tray/MenuBarController.h"
#include "ui/tray/SystemTrayHost.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

class NoWindows final : public ShellWindowing
{
public:
    void open(AppWindow) override {}
    void close(AppWindow) override {}
    bool isVisible(AppWindow) const override { return false; }
    void toggle(AppWindow) override {}
    void openWhatsNew(const std::optional<QString> &) override {}
};

QDateTime local(int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, 10), QTime(hour, minute), Qt::LocalTime).toUTC();
}

// Calls a method of the item over the bus without blocking the thread the item answers on.
QDBusMessage callItem(const QString &service, const QString &path, const QString &interface, const QString &method,
                      const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(message);
    QElapsedTimer waited;
    waited.start();
    while (!call.isFinished() && waited.elapsed() < 5000)
        QTest::qWait(10);
    return call.reply();
}

QVariant itemProperty(const QString &service, const QString &name)
{
    const QDBusMessage reply =
        callItem(service, QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.freedesktop.DBus.Properties"),
                 QStringLiteral("Get"), {QStringLiteral("org.kde.StatusNotifierItem"), name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

// The pixels of each size of an icon sent as an array of (width, height, pixels).
QList<QByteArray> readIconPixmaps(const QDBusArgument &argument)
{
    QList<QByteArray> images;
    argument.beginArray();
    while (!argument.atEnd()) {
        int width = 0, height = 0;
        QByteArray pixels;
        argument.beginStructure();
        argument >> width >> height >> pixels;
        argument.endStructure();
        images.append(pixels);
    }
    argument.endArray();
    return images;
}

// The tooltip's title and text: (icon name, icons, title, text).
QString toolTipText(const QString &service)
{
    const auto argument = itemProperty(service, QStringLiteral("ToolTip")).value<QDBusArgument>();
    QString iconName, title, text;
    argument.beginStructure();
    argument >> iconName;
    readIconPixmaps(argument);
    argument >> title >> text;
    argument.endStructure();
    return title + QLatin1Char('\n') + text;
}

// The item's icon as its host reads it: the pixels of each size.
QList<QByteArray> iconPixmaps(const QString &service)
{
    return readIconPixmaps(itemProperty(service, QStringLiteral("IconPixmap")).value<QDBusArgument>());
}

QImage filled(const QColor &color)
{
    QImage image(22, 22, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Every label of a DBusMenu layout (id, properties, children), depth first, with the ids by label.
void collectLabels(const QDBusArgument &argument, QStringList &labels, QHash<QString, int> *ids = nullptr)
{
    int id = 0;
    QVariantMap properties;
    argument.beginStructure();
    argument >> id >> properties;
    const QString label = properties.value(QStringLiteral("label")).toString();
    labels << label;
    if (ids)
        ids->insert(QString(label).remove(QLatin1Char('_')), id);
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        collectLabels(child.variant().value<QDBusArgument>(), labels, ids);
    }
    argument.endArray();
    argument.endStructure();
}

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// The window holding the X server's input focus. Qt's own focus window can still name a window
// that hid and shows again before the server has moved the focus to it.
WId xFocus()
{
    QProcess query;
    query.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    query.waitForFinished();
    return query.readAllStandardOutput().trimmed().toULongLong();
}

} // namespace

// The tray item as a StatusNotifierItem: the watcher appears only a second after the start, as a
// panel that starts after the application; the item still registers, and its tooltip and exported
// menu follow the model.
class StatusNotifierItemTest : public QObject
{
    Q_OBJECT

private slots:
    void itemRegistersAndFollowsTheModel()
    {
        TimeZoneGuard zone{"Europe/Berlin"};
        FixedClock clock{local(14)};
        AppModelFixture f;
        ThemeManager themes{f.prefs, f.model};
        NoWindows windows;
        auto project = f.project(QStringLiteral("Acme"));
        f.commit();
        QVERIFY(f.model.startTimer(project, nullptr, std::nullopt).succeeded());

        FakeStatusNotifierWatcher watcher;
        // Without a watcher the wait ends at its limit.
        {
            StatusNotifierWatcherWait none(QDBusConnection::sessionBus(), std::chrono::milliseconds(100));
            QSignalSpy ended(&none, &StatusNotifierWatcherWait::finished);
            none.start();
            QVERIFY(ended.wait(2000));
            QCOMPARE(ended.first().first().toBool(), false);
        }
        StatusNotifierWatcherWait wait;
        QSignalSpy finished(&wait, &StatusNotifierWatcherWait::finished);
        wait.start();
        QTimer::singleShot(1000, [&] { QVERIFY(watcher.registerOnBus()); });
        QVERIFY(finished.wait(4000));
        QCOMPARE(finished.first().first().toBool(), true);
        // With the watcher there, a later wait finds it on the bus's answer, long before its limit.
        {
            StatusNotifierWatcherWait again;
            QSignalSpy found(&again, &StatusNotifierWatcherWait::finished);
            again.start();
            QVERIFY(found.isEmpty());
            QVERIFY(found.wait(2000));
            QCOMPARE(found.first().first().toBool(), true);
        }

        QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
        SystemTrayHost host;
        MenuBarController controller(f.model, themes, windows, host, StatusMenuActions{},
                                     MenuBarController::DayPanel{});
        QTRY_COMPARE_WITH_TIMEOUT(watcher.items().size(), 1, 5000);
        // Registered as its bus name alone or with its path.
        const QString service = watcher.items().first().section(QLatin1Char('/'), 0, 0);

        QTRY_VERIFY_WITH_TIMEOUT(toolTipText(service).contains(QStringLiteral("0:00")), 5000);
        clock.advance(60);
        f.model.setNow(AppClock::now());
        QTRY_VERIFY_WITH_TIMEOUT(toolTipText(service).contains(QStringLiteral("0:01")), 5000);

        const QString menuPath = itemProperty(service, QStringLiteral("Menu")).value<QDBusObjectPath>().path();
        QVERIFY(!menuPath.isEmpty());
        const QString dbusMenu = QStringLiteral("com.canonical.dbusmenu");
        callItem(service, menuPath, dbusMenu, QStringLiteral("AboutToShow"), {0});
        const QDBusMessage layout =
            callItem(service, menuPath, dbusMenu, QStringLiteral("GetLayout"), {0, -1, QStringList()});
        QCOMPARE(layout.type(), QDBusMessage::ReplyMessage);
        QStringList labels;
        collectLabels(layout.arguments().at(1).value<QDBusArgument>(), labels);
        QVERIFY2(labels.contains(QStringLiteral("Stop Acme (0:01)")), qPrintable(labels.join(QLatin1String(" | "))));
    }

    // The pulse shows the same frames over and over: a frame shown again is the icon it was
    // converted to the first time, with its own pixels on the bus.
    void framesShownAgainKeepTheirIcon()
    {
        FakeStatusNotifierWatcher watcher;
        QVERIFY(watcher.registerOnBus());
        SystemTrayHost host;
        const QImage red = filled(Qt::red);
        const QImage blue = filled(Qt::blue);
        host.setIcon(red);
        QTRY_COMPARE_WITH_TIMEOUT(watcher.items().size(), 1, 5000);
        const QString service = watcher.items().first().section(QLatin1Char('/'), 0, 0);
        const qint64 redIcon = host.icon().icon().cacheKey();
        QTRY_VERIFY_WITH_TIMEOUT(!iconPixmaps(service).isEmpty(), 5000);
        const QList<QByteArray> redPixels = iconPixmaps(service);

        host.setIcon(blue);
        QVERIFY(host.icon().icon().cacheKey() != redIcon);
        QVERIFY(iconPixmaps(service) != redPixels);
        host.setIcon(red);
        QCOMPARE(host.icon().icon().cacheKey(), redIcon);
        QCOMPARE(iconPixmaps(service), redPixels);

        // More frames than a cycle has: the oldest go, and every frame still shows its own pixels.
        for (int shade = 0; shade <= SystemTrayHost::maximumIcons; ++shade)
            host.setIcon(filled(QColor(0, shade, 0)));
        host.setIcon(red);
        QCOMPARE(iconPixmaps(service), redPixels);
    }

    // Through a StatusNotifierItem host the icon's position is unknown: activating the item shows
    // the day panel next to the pointer, and "Day Panel" in its menu at the top right of the screen.
    void dayPanelFromTheItemAndItsMenu()
    {
        TimeZoneGuard zone{"Europe/Berlin"};
        FixedClock clock{local(14)};
        AppModelFixture f;
        ThemeManager themes{f.prefs, f.model};
        NoWindows windows;
        f.prefs.setMenuBarClickAction(MenuBarClickAction::dayViewPopover);
        FakeStatusNotifierWatcher watcher;
        QVERIFY(watcher.registerOnBus());
        QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
        DayViewPanel panel{f.model, themes, [](AppModel &) { return new QWidget; }};
        SystemTrayHost host;
        MenuBarController::DayPanel hooks;
        hooks.show = [&panel](std::optional<QRect> itemRect) { panel.showFor(itemRect); };
        hooks.hide = [&panel] { panel.hidePanel(); };
        hooks.justHidForFocusLoss = [&panel] { return panel.justHidForFocusLoss(); };
        MenuBarController controller(f.model, themes, windows, host, StatusMenuActions{}, hooks);
        QTRY_COMPARE_WITH_TIMEOUT(watcher.items().size(), 1, 5000);
        const QString service = watcher.items().first().section(QLatin1Char('/'), 0, 0);
        const QString itemPath = QStringLiteral("/StatusNotifierItem");
        const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
        const QString menuPath = itemProperty(service, QStringLiteral("Menu")).value<QDBusObjectPath>().path();
        const QString dbusMenu = QStringLiteral("com.canonical.dbusmenu");
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();

        for (int round = 0; round < 2; ++round) {
            const QPoint pointer(500 + 100 * round, 300);
            QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(pointer.x()), QString::number(pointer.y())}));
            QTRY_COMPARE(QCursor::pos(), pointer);
            callItem(service, itemPath, itemInterface, QStringLiteral("Activate"), {pointer.x(), pointer.y()});
            QTRY_VERIFY(panel.isVisible());
            QRect frame = panel.frameGeometry();
            QVERIFY(available.contains(frame));
            QVERIFY(frame.left() <= pointer.x() && pointer.x() <= frame.right());
            QVERIFY(frame.top() > pointer.y() && frame.top() - pointer.y() <= 6);
            callItem(service, itemPath, itemInterface, QStringLiteral("Activate"), {pointer.x(), pointer.y()});
            QTRY_VERIFY(!f.model.isDayViewPopoverVisible());
            QTRY_VERIFY(!panel.isVisible());

            callItem(service, menuPath, dbusMenu, QStringLiteral("AboutToShow"), {0});
            const QDBusMessage layout =
                callItem(service, menuPath, dbusMenu, QStringLiteral("GetLayout"), {0, -1, QStringList()});
            QStringList labels;
            QHash<QString, int> ids;
            collectLabels(layout.arguments().at(1).value<QDBusArgument>(), labels, &ids);
            const QString row = localizedText(QStringLiteral("menu_bar.show_day_panel"));
            QVERIFY2(ids.contains(row), qPrintable(labels.join(QLatin1String(" | "))));
            callItem(service, menuPath, dbusMenu, QStringLiteral("Event"),
                     {ids.value(row), QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
            QTRY_VERIFY(panel.isVisible());
            frame = panel.frameGeometry();
            QCOMPARE(frame.topRight(), available.topRight());
            QTRY_COMPARE(QGuiApplication::focusWindow(), panel.windowHandle());
            // Escape goes to the window the server gives the keys to.
            QTRY_COMPARE(xFocus(), panel.winId());
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
            QTRY_VERIFY(!f.model.isDayViewPopoverVisible());
            QTRY_VERIFY(!panel.isVisible());
        }
    }
};

TICKWELL_TEST(StatusNotifierItemTest)
#include "StatusNotifierItemTest.moc"
