#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "model/StoredEntry.h"
#include "time/DayKey.h"
#include "week/WeekTimelineBlockModel.h"
#include "week/WeekTimelineItem.h"

#include <QTest>

namespace {

// 2 March 2026 (a Monday) at `hour`:`minute`, local time.
QDateTime at(int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, 2), QTime(hour, minute), Qt::LocalTime).toUTC();
}

} // namespace

// What a week block says of itself to screen readers.
class WeekTimelineBlockModelTest : public QObject
{
    Q_OBJECT

    TimeZoneGuard zone{"Europe/Berlin"};

private slots:
    // Its range is said whole: a running block's runs until now, never ending on a bare dash.
    void theSummarySaysTheWholeRange_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("range");
        QTest::newRow("running") << true << QStringLiteral("09:05 \u2013 now");
        QTest::newRow("stopped") << false << QStringLiteral("09:05 \u2013 10:00");
    }
    void theSummarySaysTheWholeRange()
    {
        QFETCH(bool, running);
        QFETCH(QString, range);
        const QDateTime start = at(9, 5);
        const auto entry = running ? StoredEntry::initRunning(QUuid::createUuid(), dayKey(start), start)
                                   : StoredEntry::init(QUuid::createUuid(), dayKey(start), start, at(10));
        const auto item = WeekTimelineItem::make(DayRow::entry(entry), at(10, 30));
        QVERIFY(item);
        const WeekTimelineBlockModel block = WeekTimelineBlockModel::make(*item, at(10, 30), false);
        const QStringList lines = block.summaryText.split(QLatin1Char('\n'));
        QVERIFY2(lines.contains(range), qPrintable(block.summaryText));
        for (const QString &line : lines)
            QVERIFY2(!line.endsWith(QChar(0x2013)), qPrintable(block.summaryText));
    }
};

TICKWELL_TEST(WeekTimelineBlockModelTest)
#include "WeekTimelineBlockModelTest.moc"
