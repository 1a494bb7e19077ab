/*
 * Checks that a menu item runs its handler later, from the event loop, and that some kinds of row
 * do not run one at all. The tests count calls through a captured counter and use processEvents()
 * to stand for the next pass of the loop.
 */
#include "TestRegistry.h"
#include "theme/ThemedMenuItem.h"

#include <QCoreApplication>
#include <QTest>

Q_DECLARE_METATYPE(ThemedMenuItem)

class ThemedMenuItemTest : public QObject
{
    Q_OBJECT

private slots:
    void handlerRunsOnTheNextPassOnce()
    {
        int calls = 0;
        const ThemedMenuItem item = ThemedMenuItem::action(QStringLiteral("Edit"), [&calls] { ++calls; });
        item.scheduleHandler();
        QCOMPARE(calls, 0);
        QCoreApplication::processEvents();
        QCOMPARE(calls, 1);
        QCoreApplication::processEvents();
        QCOMPARE(calls, 1);
        // Requests are not merged: two in a row add two calls to the one already counted, giving
        // 3.
        item.scheduleHandler();
        item.scheduleHandler();
        QCoreApplication::processEvents();
        QCOMPARE(calls, 3);
    }

    void rowsThatNeverRun_data()
    {
        QTest::addColumn<ThemedMenuItem>("item");
        QTest::addColumn<bool>("withHandler");
        // The empty handler is replaced by a counting one in the test, so it is the disabled state
        // that stops the call and not a lack of something to run.
        QTest::newRow("disabled") << ThemedMenuItem::action(QStringLiteral("Edit"), {}).enabled(false) << true;
        QTest::newRow("submenu") << ThemedMenuItem::submenu(QStringLiteral("Move"), {}) << true;
        QTest::newRow("header") << ThemedMenuItem::sectionHeader(QStringLiteral("Projects")) << true;
        QTest::newRow("separator") << ThemedMenuItem::separator() << true;
        QTest::newRow("no handler") << ThemedMenuItem::action(QStringLiteral("Edit"), {}) << false;
    }
    void rowsThatNeverRun()
    {
        QFETCH(ThemedMenuItem, item);
        QFETCH(bool, withHandler);
        int calls = 0;
        if (withHandler)
            item.handler = [&calls] { ++calls; };
        item.scheduleHandler();
        QCoreApplication::processEvents();
        QCOMPARE(calls, 0);
    }

    void everyRowHasItsOwnIdentity()
    {
        const ThemedMenuItem first = ThemedMenuItem::action(QStringLiteral("A"), {});
        const ThemedMenuItem second = ThemedMenuItem::action(QStringLiteral("A"), {});
        // The two items have equal titles, so the id is what tells them apart.
        QVERIFY(!first.id.isNull());
        QVERIFY(first.id != second.id);
        QVERIFY(!ThemedMenuItem::sectionHeader(QStringLiteral("H")).isEnabled);
    }
};

TICKWELL_TEST(ThemedMenuItemTest)

#include "ThemedMenuItemTest.moc"
