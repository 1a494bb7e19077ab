#include "AccessibleEventRecorder.h"
#include "DayScene.h"
#include "FakeAccessibilityBus.h"
#include "TestRegistry.h"
#include "model/StoredEntry.h"
#include "ui/day/DayListView.h"
#include "ui/editor/EntryRowView.h"
#include "ui/editor/RowDurationText.h"
#include "ui/theme/ThemeStyle.h"

#include <QAccessibleInterface>
#include <QApplication>
#include <QTest>

namespace {

// How often the running row told of a new description, and the last one it told.
struct DescriptionNews {
    qsizetype count = 0;
    QString last;
};

DescriptionNews descriptionNews(const AccessibleEventRecorder &recorder, const QObject *row)
{
    DescriptionNews news;
    for (const auto &event : recorder.eventsFor(row)) {
        if (event.type == QAccessible::DescriptionChanged) {
            ++news.count;
            news.last = event.description;
        }
    }
    return news;
}

} // namespace

// What a screen reader hears of the day list's rows.
class DayListScreenReaderTest : public QObject
{
    Q_OBJECT

    FakeAccessibilityBus m_bus;

private slots:
    void initTestCase()
    {
        QVERIFY(m_bus.switchesTheBridgeOn());
        QApplication::setStyle(new ThemeStyle);
    }

    // The running row's description is the time the row shows, through each minute of a clock that
    // ticks by the second: told once when the shown minutes change, never in between, and not at
    // all while the list is hidden, which reads the time afresh when it shows again.
    void theRunningRowSaysTheTimeItShows()
    {
        DayScene scene;
        const auto running = scene.running(DayScene::at(13, 50));
        scene.model().setNow(DayScene::at(14));
        QWidget window;
        window.resize(380, 300);
        auto *list = new DayListView(scene.model(), DayListView::Presentation::mainWindow, &window);
        list->resize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        EntryRowView *row = list->entryRow(running->id());
        QVERIFY(row);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(row);
        QCOMPARE(face->text(QAccessible::Description), QStringLiteral("0:10"));

        QString shown = row->durationText()->text();
        for (int second = 5; second <= 185; second += 5) {
            if (second == 95)
                window.hide();
            if (second == 125) {
                window.show();
                QVERIFY(QTest::qWaitForWindowExposed(&window));
            }
            AccessibleEventRecorder recorder;
            scene.model().setNow(DayScene::at(14).addSecs(second));
            const QString now = row->durationText()->text();
            const bool visible = window.isVisible();
            const QString step = QStringLiteral("at 14:00 + %1 s, showing %2%3")
                                     .arg(second)
                                     .arg(now, visible ? QString() : QStringLiteral(", hidden"));
            QVERIFY2(face->text(QAccessible::Description) == now, qPrintable(step));
            const DescriptionNews news = descriptionNews(recorder, row);
            QVERIFY2(news.count == (visible && now != shown ? 1 : 0), qPrintable(step));
            if (news.count > 0)
                QVERIFY2(news.last == now, qPrintable(step));
            shown = now;
        }
        QCOMPARE(shown, QStringLiteral("0:13"));
    }
};

TICKWELL_TEST(DayListScreenReaderTest)
#include "DayListScreenReaderTest.moc"
