/*
 * Checks how a day's entries and breaks become an ordered list of rows, and how the ids of those
 * rows are spelled. A table row gives the day as short text, which `Day` turns into stored
 * objects; the sweep runs on them, and `describe` turns its rows back into text to compare with
 * the expected string. The same `Day` must do both ends, because a row is named by finding its
 * object in the lists the sweep was given. The gap id cases skip the sweep and build their rows
 * directly from two instants.
 */
#include "TestRegistry.h"
#include "core/DayRowSweep.h"
#include "model/StoredBreak.h"
#include "model/StoredEntry.h"
#include "text/UuidText.h"
#include "time/JsonDate.h"

#include <QTest>

namespace {

const QDate day(2026, 3, 10);

// Clock texts over five characters are read with seconds, so "10:10" and "10:10:01" both work. The
// result is in UTC, which keeps the tests independent of the machine's time zone.
QDateTime at(const QString &clock)
{
    const QTime time =
        QTime::fromString(clock, clock.size() > 5 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
    return QDateTime(day, time, Qt::UTC);
}

// Writes an instant in the form `at` reads, with seconds only when they are not zero. The date is
// dropped, so instants on different days at the same time look alike.
QString clockText(const QDateTime &instant)
{
    const QTime time = instant.toUTC().time();
    return time.toString(time.second() ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
}

// A day written as "e 09:00 3600" (entry with start and seconds), "r 14:00" (running), "d 600"
// (duration only) and "b 10:00 10:30" (break), separated by ";".
struct Day {
    // Positions count within one kind: "b 12:00 12:30; e 12:00 1800" gives b0 and e0. How entries
    // and breaks are interleaved in the text never reaches the sweep.
    std::vector<std::shared_ptr<StoredEntry>> entries;
    std::vector<std::shared_ptr<StoredBreak>> breaks;

    explicit Day(const QString &text)
    {
        const QString key = day.toString(Qt::ISODate);
        for (const QString &item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // Trimming removes the space after ";", which would otherwise make the first part
            // empty and send the item to the break branch, where every kind other than e, r and d
            // ends up.
            const QStringList parts = item.trimmed().split(QLatin1Char(' '));
            const QString kind = parts.at(0);
            if (kind == QLatin1String("e"))
                entries.push_back(StoredEntry::init(QUuid::createUuid(), key, at(parts.at(1)),
                                                    at(parts.at(1)).addSecs(parts.at(2).toLongLong())));
            else if (kind == QLatin1String("r"))
                entries.push_back(StoredEntry::initRunning(QUuid::createUuid(), key, at(parts.at(1))));
            else if (kind == QLatin1String("d"))
                entries.push_back(StoredEntry::initDuration(QUuid::createUuid(), key, parts.at(1).toLongLong()));
            else
                breaks.push_back(StoredBreak::init(QUuid::createUuid(), key, at(parts.at(1)), at(parts.at(2)),
                                                   std::nullopt, BreakKind::regular));
        }
    }

    // "e0", "b0[10:00-10:30]" (with its overlap), "g10:00-10:10:01"; indices are input positions.
    QString describe(const std::vector<DayRow> &rows) const
    {
        QStringList out;
        for (const DayRow &row : rows) {
            QString text;
            switch (row.kind()) {
            case DayRow::Kind::entry:
                text = QStringLiteral("e%1").arg(indexOf(entries, row.storedEntry()));
                break;
            case DayRow::Kind::breakInterval:
                text = QStringLiteral("b%1").arg(indexOf(breaks, row.storedBreak()));
                break;
            case DayRow::Kind::gap:
                text = QStringLiteral("g%1-%2").arg(clockText(row.gapStart()), clockText(row.gapEnd()));
                break;
            }
            if (const auto &overlap = row.overlap())
                text += QStringLiteral("[%1-%2]").arg(clockText(overlap->start), clockText(overlap->end));
            out << text;
        }
        return out.join(QLatin1Char(' '));
    }

    // Compares pointers, not contents, so a row must hold the very object that was passed in. An
    // object not in the list gives the list's size, an index no expected text uses.
    template <typename T>
    static qsizetype indexOf(const std::vector<std::shared_ptr<T>> &list, const std::shared_ptr<T> &item)
    {
        return std::find(list.begin(), list.end(), item) - list.begin();
    }
};

} // namespace

// The derivation of a day's rows: gaps, overlaps, order and the three preferences.
class DayRowSweepTest : public QObject
{
    Q_OBJECT

private slots:
    void rows_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<bool>("breaks");
        QTest::addColumn<bool>("gaps");
        QTest::addColumn<bool>("overlaps");
        QTest::addColumn<QString>("expected");

        QTest::newRow("empty day") << "" << true << true << true << "";
        QTest::newRow("lone entry") << "e 09:00 3600" << true << true << true << "e0";
        // The first entry ends at 10:00 and the next starts at 10:10, exactly 600 s later; a gap
        // needs more than that. The next row starts one second later and gets one.
        QTest::newRow("600 s apart is no gap") << "e 09:00 3600; e 10:10 3000" << true << true << true << "e0 e1";
        QTest::newRow("601 s apart is a gap")
            << "e 09:00 3600; e 10:10:01 2999" << true << true << true << "e0 g10:00-10:10:01 e1";
        // The shared time is 09:59 to 10:00. Sixty seconds are enough for an overlap, while the 59
        // s of the next row are not.
        QTest::newRow("60 s shared is an overlap")
            << "e 09:00 3600; e 09:59 3660" << true << true << true << "e0 e1[09:59-10:00]";
        QTest::newRow("59 s shared is none") << "e 09:00 3600; e 09:59:01 3659" << true << true << true << "e0 e1";
        QTest::newRow("break inside an entry, next compared with the entry's end")
            << "e 09:00 10800; b 10:00 10:30; e 12:11 600" << true << true << true
            << "e0 b0[10:00-10:30] g12:00-12:11 e1";
        QTest::newRow("equal starts put the entry first")
            << "b 12:00 12:30; e 12:00 1800" << true << true << true << "e0 b0[12:00-12:30]";
        // Both gaps start at 13:00, the end of e0, because the running timer has no end to measure
        // from.
        QTest::newRow("running timer neither overlaps nor moves the latest end")
            << "e 12:00 3600; r 14:00; e 14:30 1800" << true << true << true << "e0 g13:00-14:00 e1 g13:00-14:30 e2";
        QTest::newRow("entry without a start comes last")
            << "d 3600; e 09:00 3600; e 11:00 600" << true << true << true << "e1 g10:00-11:00 e2 e0";
        QTest::newRow("equal entry starts keep their order")
            << "e 09:00 600; e 09:00 1200" << true << true << true << "e0 e1[09:00-09:10]";
        // e2 is compared with the 10:00 end of e0, not with the 09:20 end of e1 just before it,
        // which would give no overlap.
        QTest::newRow("overlap bounded by the latest end so far")
            << "e 09:00 3600; e 09:10 600; e 09:30 3600" << true << true << true
            << "e0 e1[09:10-09:20] e2[09:30-10:00]";
        // The second gap runs from 09:30, the start of the empty entry, so it is 660 s long and
        // not the 1860 s since 09:10.
        QTest::newRow("zero duration moves the latest end to its start")
            << "e 09:00 600; e 09:30 0; e 09:41 60" << true << true << true << "e0 g09:10-09:30 e1 g09:30-09:41 e2";
        QTest::newRow("zero duration inside an entry has no overlap")
            << "e 09:00 3600; e 09:30 0" << true << true << true << "e0 e1";
        QTest::newRow("gaps off keeps overlaps")
            << "e 09:00 3600; e 09:30 3600; e 11:00 600" << true << false << true << "e0 e1[09:30-10:00] e2";
        QTest::newRow("overlaps off keeps gaps")
            << "e 09:00 3600; e 09:30 3600; e 11:00 600" << true << true << false << "e0 e1 g10:30-11:00 e2";
        QTest::newRow("breaks on fill the time")
            << "e 09:00 3600; b 10:00 10:30; e 10:30 600" << true << true << true << "e0 b0 e1";
        QTest::newRow("breaks off leave a gap")
            << "e 09:00 3600; b 10:00 10:30; e 10:30 600" << false << true << true << "e0 g10:00-10:30 e1";
        QTest::newRow("breaks off cause no overlap") << "e 09:00 3600; b 09:00 10:00" << false << true << true << "e0";
    }

    void rows()
    {
        // This local text hides the constant of the same name; `at` and `Day` still use the
        // constant date.
        QFETCH(QString, day);
        QFETCH(bool, breaks);
        QFETCH(bool, gaps);
        QFETCH(bool, overlaps);
        QFETCH(QString, expected);

        const Day records(day);
        // The options are filled by position and are all bools, so swapping two would still
        // compile.
        const auto result = DayRowSweep::rows(records.entries, records.breaks, {breaks, gaps, overlaps});
        QCOMPARE(records.describe(result), expected);
    }

    void entryAndBreakIdsUseUpperCaseUuids()
    {
        const Day records(QStringLiteral("e 09:00 600; b 09:00 09:30"));
        const auto rows = DayRowSweep::rows(records.entries, records.breaks, {});
        // A failed comparison leaves the test here, before the rows are indexed.
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0].id(), QStringLiteral("e-") + uuidUpper(records.entries[0]->id()));
        QCOMPARE(rows[1].id(), QStringLiteral("b-") + uuidUpper(records.breaks[0]->id()));
        // Two characters of prefix and the 36 of a UUID without braces.
        QCOMPARE(rows[0].id().size(), 38);
    }

    void overlapDoesNotChangeTheId()
    {
        const Day records(QStringLiteral("e 09:00 3600; e 09:30 3600"));
        auto rows = DayRowSweep::rows(records.entries, records.breaks, {});
        const QString withOverlap = rows[1].id();
        // Without an overlap to remove, the comparison below would prove nothing.
        QVERIFY(rows[1].overlap().has_value());
        rows[1].setOverlap(std::nullopt);
        QCOMPARE(rows[1].id(), withOverlap);
    }

    void gapIds_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole seconds keep .0") << 600.0 << 1800.0 << "g-600.0-1800.0";
        QTest::newRow("fractions") << 600.5 << 1200.25 << "g-600.5-1200.25";
        // The doubled hyphen is the separator followed by the minus sign of -30.0.
        QTest::newRow("before the reference date") << -30.0 << 0.0 << "g--30.0-0.0";
        QTest::newRow("a date of today") << 787104000.0 << 787107601.0 << "g-787104000.0-787107601.0";
        QTest::newRow("the reference date") << 0.0 << 600.0 << "g-0.0-600.0";
        // Round numbers are where the shortest form turns to exponents ("7.6e+08").
        QTest::newRow("a million seconds") << 1e6 << 1e7 << "g-1000000.0-10000000.0";
        QTest::newRow("a round date") << 7.6e8 << 7.6e8 + 600 << "g-760000000.0-760000600.0";
        QTest::newRow("a round date before the reference") << -1e6 << 0.0 << "g--1000000.0-0.0";
        // 760000000.25 needs eleven significant digits, so a shorter fixed precision would lose
        // the fraction.
        QTest::newRow("a fraction after a round number") << 1e6 + 0.5 << 7.6e8 + 0.25 << "g-1000000.5-760000000.25";
    }

    void gapIds()
    {
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(QString, expected);
        const DayRow row =
            DayRow::gap(dateFromSecondsSinceReferenceDate(start), dateFromSecondsSinceReferenceDate(end));
        QCOMPARE(row.id(), expected);
    }
};

TICKWELL_TEST(DayRowSweepTest)
#include "DayRowSweepTest.moc"
