#include "AppModelFixture.h"
#include "FakeAccessibilityBus.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "shell/MenuCommand.h"
#include "ui/shell/AppMenus.h"
#include "ui/shell/HostedWindow.h"
#include "ui/shell/WindowManager.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/ThemeStyle.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <algorithm>
#include <optional>

namespace {

// A change the menus follow.
enum class Change { startTimer, weekView, monthView, dayView, debugMode, preferQuickEntry };

struct Scene {
    Scene()
    {
        windows.setContentFactory(AppWindow::main, [](AppModel &, QWidget *host) { return new QWidget(host); });
        windows.open(AppWindow::main);
    }

    HostedWindow *main() const { return windows.existingWindow(AppWindow::main); }
    QMenuBar *bar() const { return main()->findChild<QMenuBar *>(); }

    void make(Change change)
    {
        switch (change) {
        case Change::startTimer:
            QVERIFY(fixture.model.startTimer(project, nullptr, std::nullopt).succeeded());
            break;
        case Change::weekView:
            return fixture.prefs.setMainWindowViewMode(MainWindowViewMode::week);
        case Change::monthView:
            return fixture.prefs.setMainWindowViewMode(MainWindowViewMode::month);
        case Change::dayView:
            return fixture.prefs.setMainWindowViewMode(MainWindowViewMode::day);
        case Change::debugMode:
            return fixture.prefs.setDebugModeEnabled(!fixture.prefs.debugModeEnabled());
        case Change::preferQuickEntry:
            return fixture.prefs.setAlwaysPreferQuickEntry(!fixture.prefs.alwaysPreferQuickEntry());
        }
    }

    FixedClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC)};
    AppModelFixture fixture;
    std::shared_ptr<StoredProject> project = fixture.project(QStringLiteral("Design"));
    ThemeManager themes{fixture.prefs, fixture.model};
    WindowManager windows{fixture.model, themes};
    AppMenus menus{fixture.model, windows, {}};
};

// What stops a screen reader from reaching `node` from the top: an invalid node, or a parent that
// does not list it among its children, on the way up to the application. Empty when it is reached.
QString unreachable(QAccessibleInterface *node)
{
    for (int depth = 0; node && depth < 20; ++depth) {
        if (!node->isValid())
            return QStringLiteral("'%1' is no longer valid").arg(node->text(QAccessible::Name));
        if (node->role() == QAccessible::Application)
            return {};
        QAccessibleInterface *parent = node->parent();
        if (!parent)
            return QStringLiteral("'%1' has no parent").arg(node->text(QAccessible::Name));
        if (parent->indexOfChild(node) < 0)
            return QStringLiteral("'%1' is not a child of its parent '%2'")
                .arg(node->text(QAccessible::Name), parent->text(QAccessible::Name));
        node = parent;
    }
    return QStringLiteral("no way up to the application");
}

// Walks every menu of the bar as a reader arrowing through it does: each menu opens with its rows
// as the children of its node, each row the focus in turn. One line per row it could not say.
QStringList unspokenRows(QMenuBar &bar)
{
    QStringList out;
    QAccessibleInterface *barNode = QAccessible::queryAccessibleInterface(&bar);
    for (QAction *title : bar.actions()) {
        QMenu *menu = title->menu();
        if (!menu || !title->isVisible())
            continue;
        bar.setActiveAction(title);
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); })) {
            out << menu->title() + QStringLiteral(": does not open");
            continue;
        }
        QAccessibleInterface *titleNode = barNode->child(bar.actions().indexOf(title));
        if (!titleNode || titleNode->text(QAccessible::Name) != menu->title())
            out << menu->title() + QStringLiteral(": its title is not a child of the menu bar");
        QAccessibleInterface *menuNode = QAccessible::queryAccessibleInterface(menu);
        const QList<QAction *> rows = menu->actions();
        for (int index = 0; index < rows.size(); ++index) {
            QAction *row = rows[index];
            if (row->isSeparator() || !row->isVisible())
                continue;
            QAccessibleInterface *rowNode = menuNode->child(index);
            const QString where = menu->title() + QStringLiteral(" > ") + row->text();
            if (!rowNode) {
                out << where + QStringLiteral(": no node");
                continue;
            }
            if (rowNode->text(QAccessible::Name).isEmpty())
                out << where + QStringLiteral(": no name");
            if (const QString fault = unreachable(rowNode); !fault.isEmpty())
                out << where + QStringLiteral(": ") + fault;
        }
        menu->close();
        if (!QTest::qWaitFor([menu] { return !menu->isVisible(); }))
            out << menu->title() + QStringLiteral(": does not close");
    }
    return out;
}

constexpr int atSpiStateChecked = 4; // ATSPI_STATE_CHECKED

// The AT-SPI states the toolkit's bridge gives a reader for `node`, as one 64-bit set; none when
// it does not answer. Asked over the bus without blocking, as the bridge answers on this thread.
std::optional<quint64> atSpiStates(QAccessibleInterface *node)
{
    if (!node)
        return std::nullopt;
    const QDBusConnection bridge(QStringLiteral("a11y"));
    QDBusMessage call = QDBusMessage::createMethodCall(
        bridge.baseService(), QStringLiteral("/org/a11y/atspi/accessible/%1").arg(QAccessible::uniqueId(node)),
        QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetState"));
    const QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call);
    if (!QTest::qWaitFor([&pending] { return pending.isFinished(); }) || pending.isError())
        return std::nullopt;
    const QList<QVariant> arguments = pending.reply().arguments();
    if (arguments.isEmpty())
        return std::nullopt;
    QList<uint> words;
    arguments.first().value<QDBusArgument>() >> words;
    if (words.size() != 2)
        return std::nullopt;
    return quint64(words[0]) | quint64(words[1]) << 32;
}

} // namespace

// What screen readers reach of the application's menu bar as the values its menus follow change.
class MenuBarScreenReaderTest : public QObject
{
    Q_OBJECT

    FakeAccessibilityBus m_bus;

private slots:
    void initTestCase()
    {
        QVERIFY(m_bus.switchesTheBridgeOn());
        QApplication::setStyle(new ThemeStyle);
    }

    // Every row of every menu stays named and reachable from the window after each change, each
    // menu opened before the first change so the rows have been read once already.
    void everyRowStaysReachable_data()
    {
        QTest::addColumn<bool>("debugMenu");
        QTest::addColumn<QList<Change>>("changes");
        QTest::newRow("a timer starts") << true << QList<Change>{Change::startTimer};
        QTest::newRow("week, month and day views")
            << false << QList<Change>{Change::weekView, Change::monthView, Change::dayView};
        QTest::newRow("debug menu on and off") << false << QList<Change>{Change::debugMode, Change::debugMode};
        QTest::newRow("tracking rows reordered") << false << QList<Change>{Change::preferQuickEntry};
    }
    void everyRowStaysReachable()
    {
        QFETCH(bool, debugMenu);
        QFETCH(QList<Change>, changes);
        Scene s;
        s.fixture.prefs.setDebugModeEnabled(debugMenu);
        QVERIFY(QTest::qWaitForWindowActive(s.main()));
        QVERIFY(s.bar());
        QStringList unspoken = unspokenRows(*s.bar());
        QVERIFY2(unspoken.isEmpty(), qPrintable(unspoken.join(QLatin1Char('\n'))));
        for (const Change change : changes) {
            const int menusBefore = int(s.bar()->actions().size());
            s.make(change);
            QApplication::processEvents();
            unspoken = unspokenRows(*s.bar());
            QVERIFY2(unspoken.isEmpty(), qPrintable(unspoken.join(QLatin1Char('\n'))));
            if (change != Change::debugMode)
                QCOMPARE(s.bar()->actions().size(), menusBefore);
        }
    }

    // A reader asks the bridge for a row's states (AT-SPI GetState): the row of the view shown
    // reads as checked, the other views' rows do not, also after the view changes. Qt 6.4's bridge
    // passes no CHECKABLE state for menu rows (their role stays "menu item"), so only CHECKED is read.
    void theShownViewsRowReadsCheckedOverTheBus_data()
    {
        QTest::addColumn<QList<Change>>("changes");
        QTest::addColumn<MenuCommand>("shown");
        QTest::newRow("day") << QList<Change>{} << MenuCommand::dayView;
        QTest::newRow("week") << QList<Change>{Change::weekView} << MenuCommand::weekView;
        QTest::newRow("month, then day") << QList<Change>{Change::monthView, Change::dayView} << MenuCommand::dayView;
    }
    void theShownViewsRowReadsCheckedOverTheBus()
    {
        QFETCH(QList<Change>, changes);
        QFETCH(MenuCommand, shown);
        Scene s;
        QVERIFY(QTest::qWaitForWindowActive(s.main()));
        for (const Change change : changes)
            s.make(change);
        QApplication::processEvents();
        QMenuBar &bar = *s.bar();
        QMenu *view = nullptr;
        for (QAction *title : bar.actions()) {
            if (title->menu() && title->text() == localizedText(QStringLiteral("commands.view_menu")))
                view = title->menu();
        }
        QVERIFY(view);
        bar.setActiveAction(view->menuAction());
        QVERIFY(QTest::qWaitFor([view] { return view->isVisible(); }));
        QAccessibleInterface *menuNode = QAccessible::queryAccessibleInterface(view);
        const QList<QAction *> rows = view->actions();
        QStringList wrong;
        for (const MenuCommand command : {MenuCommand::dayView, MenuCommand::weekView, MenuCommand::monthView}) {
            const auto row = std::find_if(rows.begin(), rows.end(), [command](QAction *action) {
                return action->objectName() == QStringLiteral("command.%1").arg(int(command));
            });
            QVERIFY(row != rows.end());
            const std::optional<quint64> states = atSpiStates(menuNode->child(int(row - rows.begin())));
            QVERIFY2(states, qPrintable((*row)->text()));
            if (bool(*states & (quint64(1) << atSpiStateChecked)) != (command == shown))
                wrong << (*row)->text();
        }
        view->close();
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("checked wrongly: ") + wrong.join(QStringLiteral(", "))));
    }
};

TICKWELL_TEST(MenuBarScreenReaderTest)
#include "MenuBarScreenReaderTest.moc"
