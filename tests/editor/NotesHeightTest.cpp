/*
 * Replays short scripts of steps on a NotesHeight and compares the resulting height and the
 * maximum flag. A height opens from the notes, then takes content heights, drags and single steps,
 * and stays between 64 and 160 throughout the rows. A drag amount is a distance from the height at
 * which the drag began, so ending a drag matters: it lets the next one start from the height
 * reached.
 */
#include "TestRegistry.h"
#include "editor/NotesHeight.h"

#include <QTest>

// The notes area's height: growth with the content, the resize drag and the accessibility steps.
class NotesHeightTest : public QObject
{
    Q_OBJECT

private slots:
    void rules_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("steps"); // g<h>: content height, d<t>: drag, e: end of drag, +/-: step
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("atMaximum");
        QTest::newRow("opens low") << "one line"
                                   << "" << 64.0 << false;
        QTest::newRow("opens high with a line break") << "a\nb"
                                                      << "" << 160.0 << true;
        QTest::newRow("grows with the content") << ""
                                                << "g90" << 90.0 << false;
        QTest::newRow("stops growing at the maximum") << ""
                                                      << "g400" << 160.0 << true;
        QTest::newRow("never shrinks by itself") << ""
                                                 << "g120 g70" << 120.0 << false;
        // 100 - 200 would be -100; the height stops at the minimum of 64.
        QTest::newRow("drag up from 100") << ""
                                          << "g100 d-200" << 64.0 << false;
        QTest::newRow("drag down from 100") << ""
                                            << "g100 d200" << 160.0 << true;
        // Amounts do not add up within one drag: 100 + 30 gives 130, not 140.
        QTest::newRow("a drag measures from its start") << ""
                                                        << "g100 d10 d30" << 130.0 << false;
        // The end of the drag makes 130 the new start, and 130 - 20 gives 110. Without it the
        // result would be 80.
        QTest::newRow("a new drag starts where the last ended") << ""
                                                                << "g100 d30 e d-20" << 110.0 << false;
        QTest::newRow("increment at 150") << ""
                                          << "g150 +" << 160.0 << true;
        QTest::newRow("decrement at 70") << ""
                                         << "g70 -" << 64.0 << false;
        // The maximum counts as reached from 159.5 on, though the height itself is not rounded up
        // to 160.
        QTest::newRow("half a point below counts as maximum") << ""
                                                              << "g159.5" << 159.5 << true;
        QTest::newRow("just below does not") << ""
                                             << "g159.4" << 159.4 << false;
    }
    void rules()
    {
        QFETCH(QString, notes);
        QFETCH(QString, steps);
        QFETCH(double, height);
        QFETCH(bool, atMaximum);

        NotesHeight notesHeight = NotesHeight::forNotes(notes);
        // Skipping empty parts matters for rows without steps: a single empty step would fall
        // through to the last branch and decrement the height.
        for (const QString &step : steps.split(u' ', Qt::SkipEmptyParts)) {
            const double amount = step.mid(1).toDouble();
            if (step.startsWith(u'g'))
                notesHeight.growToContent(amount);
            else if (step.startsWith(u'd'))
                notesHeight.drag(amount);
            else if (step == u"e")
                notesHeight.endDrag();
            else
                notesHeight.adjust(step == u"+" ? 1 : -1);
        }
        QCOMPARE(notesHeight.value(), height);
        QCOMPARE(notesHeight.isAtMaximum(), atMaximum);
    }

    void dragRemembersItsStartUntilItEnds()
    {
        NotesHeight notesHeight = NotesHeight::forNotes({});
        QVERIFY(!notesHeight.resizeStartHeight());
        // The return value tells whether the height changed. The first call moves it from 64 to
        // 80; the second measures 16 from 64 again, arrives at 80 and returns false.
        QVERIFY(notesHeight.drag(16));
        QCOMPARE(notesHeight.resizeStartHeight(), std::optional(64.0));
        QVERIFY(!notesHeight.drag(16));
        notesHeight.endDrag();
        QVERIFY(!notesHeight.resizeStartHeight());
    }
};

TICKWELL_TEST(NotesHeightTest)
#include "NotesHeightTest.moc"
