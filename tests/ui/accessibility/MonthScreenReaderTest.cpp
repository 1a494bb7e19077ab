/*
 * Checks that a month grid cell announces a changed day total consistently. One entry is
 * lengthened twice while an event recorder listens, and each event recorded for that day's cell
 * must carry the new total in both of its texts. The recorder is made anew for each total, so
 * events of the first round cannot satisfy the second.
 */
#include "AccessibleEventRecorder.h"
#include "FakeAccessibilityBus.h"
#include "TestRegistry.h"
#include "WeekScene.h"
#include "model/StoredEntry.h"
#include "ui/month/MonthContentView.h"
#include "ui/month/MonthDayCellView.h"
#include "ui/theme/ThemeStyle.h"

#include <QApplication>
#include <QTest>

// What the month grid tells screen readers when a day's time changes.
class MonthScreenReaderTest : public QObject
{
    Q_OBJECT

    FakeAccessibilityBus m_bus;

private slots:
    void initTestCase()
    {
        QVERIFY(m_bus.switchesTheBridgeOn());
        QApplication::setStyle(new ThemeStyle);
    }

    // A shown day cell tells of its new total in its name and its description alike, in every
    // event that tells of either; twice in a row.
    void aCellSaysItsNewTotalInNameAndDescription()
    {
        WeekScene s;
        // The entry starts at 60 minutes; the rounds add 15 each, giving 75 (1:15) and then 90
        // (1:30). Another start length or step needs other totals in the loop.
        const auto entry = s.entry(WeekScene::local(2, 9), WeekScene::local(2, 10));
        s.save();
        MonthContentView month(s.f.model);
        month.resize(900, 700);
        month.show();
        QVERIFY(QTest::qWaitForWindowExposed(&month));
        auto *cell = month.findChild<MonthDayCellView *>(QStringLiteral("month.day.2026-03-02"));
        QVERIFY(cell);
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(cell);
        for (const QString &total : {QStringLiteral("1:15"), QStringLiteral("1:30")}) {
            AccessibleEventRecorder recorder;
            s.week.adjustEntryEnd(entry->id(), WeekScene::day(2), 15);
            // Waits in the event loop for the name to follow; the checks after it read at once.
            QTRY_VERIFY(node->text(QAccessible::Name).contains(total));
            QCOMPARE(node->text(QAccessible::Description), cell->cell().helpText);
            QVERIFY(node->text(QAccessible::Description).contains(total));
            const auto told = recorder.eventsFor(cell);
            QVERIFY(!told.isEmpty());
            bool descriptionTold = false;
            for (const auto &event : told) {
                descriptionTold = descriptionTold || event.type == QAccessible::DescriptionChanged;
                // An event sent after only one text was updated would still carry the old total in
                // the other and fail here.
                QVERIFY2(event.name.contains(total), qPrintable(event.name));
                QVERIFY2(event.description.contains(total), qPrintable(event.description));
            }
            QVERIFY(descriptionTold);
        }
    }
};

TICKWELL_TEST(MonthScreenReaderTest)
#include "MonthScreenReaderTest.moc"
