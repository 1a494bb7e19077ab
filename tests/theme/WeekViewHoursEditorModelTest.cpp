/*
 * Checks the model behind an editor for the first and last hour of a week view. It takes stored
 * hours, brings them into range, and offers a start list and an end list that cannot produce an
 * empty or reversed span. The rule throughout is 0 <= start < end <= 24, and writing either end
 * returns a new pair that obeys it.
 */
#include "TestRegistry.h"
#include "theme/WeekViewHoursEditorModel.h"

#include <QTest>

Q_DECLARE_METATYPE(WeekViewHours)

namespace {

// Both ends are included: hourLabels(9, 24) starts with "09:00" and ends with "24:00". Hours below
// 10 are padded with a zero.
QStringList hourLabels(int first, int last)
{
    QStringList labels;
    for (int hour = first; hour <= last; ++hour)
        labels.append(QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')));
    return labels;
}

// The numbers behind the labels, to check that text and value belong together.
QList<int> values(const ThemedPickerOptions &options)
{
    QList<int> values;
    for (const ThemedPickerOption &option : options.options())
        values.append(option.value.toInt());
    return values;
}

} // namespace

class WeekViewHoursEditorModelTest : public QObject
{
    Q_OBJECT

private slots:
    void lists_data()
    {
        QTest::addColumn<WeekViewHours>("stored");
        QTest::addColumn<WeekViewHours>("shown");
        QTest::addColumn<QStringList>("startList");
        QTest::addColumn<QStringList>("endList");
        // Each list is limited by the other end: with an end of 18 the start may be at most 17,
        // and with a start of 8 the end is at least 9.
        QTest::newRow("default") << WeekViewHours{8, 18} << WeekViewHours{8, 18} << hourLabels(0, 17)
                                 << hourLabels(9, 24);
        QTest::newRow("start 23") << WeekViewHours{23, 24} << WeekViewHours{23, 24} << hourLabels(0, 23)
                                  << QStringList{QStringLiteral("24:00")};
        QTest::newRow("end 1") << WeekViewHours{0, 1} << WeekViewHours{0, 1} << QStringList{QStringLiteral("00:00")}
                               << hourLabels(1, 24);
        // Outside the range: clamped by the rules of a write before the lists are built.
        QTest::newRow("stored 30 to -2") << WeekViewHours{30, -2} << WeekViewHours{23, 24} << hourLabels(0, 23)
                                         << QStringList{QStringLiteral("24:00")};
        // The start is clamped first, from -5 to 0; an end of 0 is then not past it and becomes 1.
        // In the same way 30 to -2 gives 23 and then 24.
        QTest::newRow("stored -5 to 0") << WeekViewHours{-5, 0} << WeekViewHours{0, 1}
                                        << QStringList{QStringLiteral("00:00")} << hourLabels(1, 24);
        QTest::newRow("end equal to start")
            << WeekViewHours{10, 10} << WeekViewHours{10, 11} << hourLabels(0, 10) << hourLabels(11, 24);
    }
    void lists()
    {
        QFETCH(WeekViewHours, stored);
        QFETCH(WeekViewHours, shown);
        QFETCH(QStringList, startList);
        QFETCH(QStringList, endList);
        const WeekViewHoursEditorModel model(stored);
        QCOMPARE(model.hours(), shown);
        QCOMPARE(model.startOptions().labels(), startList);
        QCOMPARE(model.endOptions().labels(), endList);
        // Compares the first value with the hour in its label: "00:00" must stand for 0.
        QCOMPARE(values(model.startOptions()).first(), startList.first().left(2).toInt());
        // The shown hour has to be in its own list, or the picker would display no selection.
        QCOMPARE(model.startOptions().indexOf(shown.start) >= 0, true);
        QCOMPARE(model.endOptions().indexOf(shown.end) >= 0, true);
    }

    void writes_data()
    {
        QTest::addColumn<WeekViewHours>("current");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("value");
        QTest::addColumn<WeekViewHours>("stored");
        QTest::newRow("start") << WeekViewHours{8, 18} << QStringLiteral("start") << 6 << WeekViewHours{6, 18};
        // The start is limited to 23 to leave room for an end, and the old end of 18 is then
        // pushed to 24.
        QTest::newRow("start 24") << WeekViewHours{8, 18} << QStringLiteral("start") << 24 << WeekViewHours{23, 24};
        QTest::newRow("start -1") << WeekViewHours{8, 18} << QStringLiteral("start") << -1 << WeekViewHours{0, 18};
        QTest::newRow("start past the end")
            << WeekViewHours{8, 10} << QStringLiteral("start") << 12 << WeekViewHours{12, 13};
        QTest::newRow("end") << WeekViewHours{8, 18} << QStringLiteral("end") << 20 << WeekViewHours{8, 20};
        // Writing the end does not move the start: 8 is too early for a start of 8, so the end
        // becomes 9.
        QTest::newRow("end equal to start")
            << WeekViewHours{8, 18} << QStringLiteral("end") << 8 << WeekViewHours{8, 9};
        QTest::newRow("end past 24") << WeekViewHours{8, 18} << QStringLiteral("end") << 30 << WeekViewHours{8, 24};
        // The stored start counts after clamping, 23 and not 40, so the smallest end possible is
        // 24.
        QTest::newRow("end with a stored start out of range")
            << WeekViewHours{40, 50} << QStringLiteral("end") << 5 << WeekViewHours{23, 24};
    }
    void writes()
    {
        QFETCH(WeekViewHours, current);
        QFETCH(QString, field);
        QFETCH(int, value);
        QFETCH(WeekViewHours, stored);
        const WeekViewHoursEditorModel model(current);
        QCOMPARE(field == QLatin1String("start") ? model.withStart(value) : model.withEnd(value), stored);
    }

    void labels()
    {
        QCOMPARE(WeekViewHoursEditorModel::label(0), QStringLiteral("00:00"));
        QCOMPARE(WeekViewHoursEditorModel::label(8), QStringLiteral("08:00"));
        // Midnight at the end of the day must not wrap to "00:00", which is the label of hour 0.
        QCOMPARE(WeekViewHoursEditorModel::label(24), QStringLiteral("24:00"));
    }
};

TICKWELL_TEST(WeekViewHoursEditorModelTest)

#include "WeekViewHoursEditorModelTest.moc"
