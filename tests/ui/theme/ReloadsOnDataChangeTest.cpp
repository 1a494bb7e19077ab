/*
 * Checks that a reload callback tied to a widget and the model runs once for a burst of data
 * version changes, later in the event loop, and waits while the widget is hidden. The tests share
 * ReloadScene, which shows a widget, attaches a callback that counts its runs, and bumps the
 * version by hand. Comparing the count before and after the event loop turns tells a deferred run
 * from an immediate one.
 */
#include "TestRegistry.h"
#include "ThemeScene.h"
#include "ui/theme/ReloadsOnDataChange.h"

#include <QTest>

namespace {

struct ReloadScene : ThemeScene {
    ReloadScene()
    {
        widget.show();
        reloadsOnDataChange(&widget, model(), [this] { ++runs; });
    }
    void bump() { model().setDataVersion(model().dataVersion() + 1); }

    QWidget widget;
    int runs = 0;
};

} // namespace

class ReloadsOnDataChangeTest : public QObject
{
    Q_OBJECT

private slots:
    void attachingRunsNothing()
    {
        ReloadScene scene;
        QTest::qWait(10);
        QCOMPARE(scene.runs, 0);
    }

    void severalChangesInOnePassRunOnce()
    {
        ReloadScene scene;
        scene.bump();
        scene.bump();
        scene.bump();
        // Still 0 after three bumps, because the event loop has not turned since the first one.
        QCOMPARE(scene.runs, 0);
        QTRY_COMPARE(scene.runs, 1);
        QTest::qWait(10);
        QCOMPARE(scene.runs, 1);
        scene.bump();
        QTRY_COMPARE(scene.runs, 2);
    }

    void hiddenWidgetRunsWhenShown()
    {
        ReloadScene scene;
        scene.widget.hide();
        scene.bump();
        scene.bump();
        QTest::qWait(10);
        QCOMPARE(scene.runs, 0);
        scene.widget.show();
        QTRY_COMPARE(scene.runs, 1);
        // The run at the first showing has used up the hidden bumps, so hiding and showing again
        // without a new bump must leave the count at 1.
        scene.widget.hide();
        scene.widget.show();
        QTest::qWait(10);
        QCOMPARE(scene.runs, 1);
    }

    void ordinarySaveRunsNothing()
    {
        ReloadScene scene;
        auto project = scene.fixture.project(QStringLiteral("Acme"));
        QVERIFY(scene.model().save());
        project->setName(QStringLiteral("Acme Ltd"));
        QVERIFY(scene.model().save());
        QTest::qWait(10);
        QCOMPARE(scene.runs, 0);
    }
};

TICKWELL_TEST(ReloadsOnDataChangeTest)
#include "ReloadsOnDataChangeTest.moc"
