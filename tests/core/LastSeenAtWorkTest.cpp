#include "TestRegistry.h"
#include "core/LastSeenAtWork.h"

#include <QTest>

namespace {

const QDateTime base(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC);

} // namespace

// When the last moment at work is written: at once the first time, then once a minute, never
// backwards but after the clock was set back.
class LastSeenAtWorkTest : public QObject
{
    Q_OBJECT

private slots:
    void writesAtMostOnceAMinute_data()
    {
        // Each notice: the moment noticed and the clock's time, in seconds after 09:00.
        QTest::addColumn<QList<int>>("moments");
        QTest::addColumn<QList<int>>("clocks");
        QTest::addColumn<QList<bool>>("due");
        QTest::addColumn<int>("latest");
        // Whether a departure still has the latest moment to write.
        QTest::addColumn<bool>("unwritten");
        QTest::newRow("the first moment at once") << QList<int>{0} << QList<int>{0} << QList<bool>{true} << 0 << false;
        QTest::newRow("within the minute, later")
            << QList<int>{0, 30, 59} << QList<int>{0, 30, 59} << QList<bool>{true, false, false} << 59 << true;
        QTest::newRow("a minute after the one written")
            << QList<int>{0, 30, 60} << QList<int>{0, 30, 60} << QList<bool>{true, false, true} << 60 << false;
        QTest::newRow("an input older than the latest, as a poll reads it")
            << QList<int>{0, 90, 80} << QList<int>{0, 90, 95} << QList<bool>{true, true, false} << 90 << false;
        QTest::newRow("the clock set back an hour")
            << QList<int>{0, 90, -3600} << QList<int>{0, 90, -3590} << QList<bool>{true, true, true} << -3600
            << false;
    }

    void writesAtMostOnceAMinute()
    {
        QFETCH(QList<int>, moments);
        QFETCH(QList<int>, clocks);
        QFETCH(QList<bool>, due);
        QFETCH(int, latest);
        QFETCH(bool, unwritten);
        LastSeenAtWork seen;
        QList<bool> written;
        for (qsizetype i = 0; i < moments.size(); ++i) {
            written << seen.notice(base.addSecs(moments.at(i)), base.addSecs(clocks.at(i)));
            if (written.last())
                seen.markWritten(*seen.latest());
        }
        QCOMPARE(written, due);
        QCOMPARE(seen.latest(), std::optional(base.addSecs(latest)));
        QCOMPARE(seen.isUnwritten(), unwritten);
    }
};

TICKWELL_TEST(LastSeenAtWorkTest)
#include "LastSeenAtWorkTest.moc"
