/*
 * Feeds stored string lists to a StandInWorkNote and checks the pieces it reads back. Each data
 * row pairs a flat list with the ends expected from it, so the number of ends is also the number
 * of pieces. The test writes the list into in-memory defaults, builds a note over them and
 * compares the result field by field.
 */
#include "TestRegistry.h"
#include "core/StandInWorkNote.h"
#include "platform/MemoryDefaults.h"

#include <QTest>

namespace {

const QString profileA = QStringLiteral("6F1D2A3B-0000-4000-8000-00000000000A");
const QString profileB = QStringLiteral("6F1D2A3B-0000-4000-8000-00000000000B");

using End = StandInWorkNote::End;

} // namespace

// What an earlier session left in the note of lost stand-in work reads back, whichever build wrote it.
class StandInWorkNoteTest : public QObject
{
    Q_OBJECT

private slots:
    void aNoteLeftByAnyBuildIsTold_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QList<End>>("ends");
        QTest::newRow("one piece, a crash")
            << QStringList{profileA, "Work", "1 entry", "crash"} << QList<End>{End::crash};
        QTest::newRow("two pieces, a system end and a crash")
            << QStringList{profileA, "Work", "1 entry", "system", profileB, "Home", "2 projects", "crash"}
            << QList<End>{End::system, End::crash};
        // Written before the end was kept: that build told every loss as a system end.
        QTest::newRow("one piece of three fields") << QStringList{profileA, "Work", "1 entry"} << QList<End>{End::system};
        // Twelve strings split evenly into four pieces of three or three pieces of four, so the
        // length alone can't tell the two layouts apart. Here the fourth string is a profile id
        // rather than an end.
        QTest::newRow("four pieces of three fields")
            << QStringList{profileA, "A", "1 entry", profileB, "B", "1 client", profileA, "C", "1 task", profileB,
                           "D", "2 entries"}
            << QList<End>(4, End::system);
        QTest::newRow("no such list") << QStringList{"not an id", "Work", "1 entry", "crash"} << QList<End>{};
    }
    void aNoteLeftByAnyBuildIsTold()
    {
        QFETCH(QStringList, stored);
        QFETCH(QList<End>, ends);
        MemoryDefaults defaults;
        defaults.setValue(QStringLiteral("standInWorkLostAtLastEnd"), stored);
        StandInWorkNote note(defaults);
        const QList<StandInWorkNote::Piece> lost = note.lost();
        // QCOMPARE leaves the test on a mismatch, so the loop below never indexes past the
        // expected ends.
        QCOMPARE(lost.size(), ends.size());
        // 8 strings for 2 ends give 4 fields a piece, 12 for 4 give 3. The qMax avoids dividing by
        // zero when no piece is expected.
        const qsizetype perPiece = stored.size() / qMax<qsizetype>(1, ends.size());
        for (qsizetype i = 0; i < lost.size(); ++i) {
            QCOMPARE(lost.at(i).profileID, QUuid(stored.at(i * perPiece)));
            QCOMPARE(lost.at(i).profileName, stored.at(i * perPiece + 1));
            QCOMPARE(lost.at(i).work, stored.at(i * perPiece + 2));
            QCOMPARE(lost.at(i).end, ends.at(i));
        }
    }
};

TICKWELL_TEST(StandInWorkNoteTest)
#include "StandInWorkNoteTest.moc"
