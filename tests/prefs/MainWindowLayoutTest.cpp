/*
 * Verifies that the main window's frames and week column width are saved to the defaults store and
 * read back, and that unusable values are turned away. Frames are kept as one JSON map from view
 * mode to rectangle, with week and month sharing a frame, while the width has a key of its own.
 * EphemeralDefaults is created first in each test, so the layouts are built and destroyed while it
 * exists. A second MainWindowLayout built on the same store plays the part of the next launch.
 */
#include "EphemeralDefaults.h"
#include "TestRegistry.h"
#include "prefs/MainWindowLayout.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

// Missing bytes, bytes that do not parse and JSON other than an object all come back as an empty
// object.
QJsonObject storedFrames(const Defaults &defaults)
{
    const auto bytes = defaults.dataValue(MainWindowLayout::framesKey);
    if (!bytes)
        return {};
    return jsonValueFromBytes(*bytes).value_or(QJsonValue()).toObject();
}

// Builds the stored form of a rectangle, a pair of origin and size: (5, 6, 700, 500) becomes
// [[5,6],[700,500]].
QJsonArray rectJson(double x, double y, double width, double height)
{
    return QJsonArray{QJsonArray{x, y}, QJsonArray{width, height}};
}

} // namespace

class MainWindowLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void nothingStoredGivesNothing()
    {
        EphemeralDefaults defaults;
        const MainWindowLayout layout;
        for (const auto mode : allCases<MainWindowViewMode>())
            QCOMPARE(layout.frame(mode), std::nullopt);
        QCOMPARE(layout.requestedWeekColumnWidth(), std::nullopt);
    }

    void weekAndMonthShareAFrame()
    {
        EphemeralDefaults defaults;
        MainWindowLayout layout;
        // The half pixel checks that fractions are not rounded on the way through JSON.
        const QRectF week(100, 80, 1200, 800.5);
        // Setting the month frame writes it under both "week" and "month", so either mode finds
        // it; day stays separate.
        layout.setFrame(MainWindowViewMode::month, week);
        QCOMPARE(layout.frame(MainWindowViewMode::week), week);
        QCOMPARE(layout.frame(MainWindowViewMode::month), week);
        QCOMPARE(layout.frame(MainWindowViewMode::day), std::nullopt);

        const QRectF day(10, 20, 420, 700);
        layout.setFrame(MainWindowViewMode::day, day);
        QCOMPARE(layout.frame(MainWindowViewMode::day), day);
        QCOMPARE(layout.frame(MainWindowViewMode::week), week);

        const QJsonObject expected{{"day", rectJson(10, 20, 420, 700)},
                                   {"week", rectJson(100, 80, 1200, 800.5)},
                                   {"month", rectJson(100, 80, 1200, 800.5)}};
        QCOMPARE(storedFrames(defaults.app), expected);

        // The next launch reads what was written.
        const MainWindowLayout next;
        QCOMPARE(next.frame(MainWindowViewMode::day), day);
        QCOMPARE(next.frame(MainWindowViewMode::week), week);
    }

    void monthFrameAloneAnswersWeek()
    {
        EphemeralDefaults defaults;
        // Only "month" is stored, which setFrame() would not produce. Week then falls back to it,
        // but day does not.
        defaults.app.setValue(MainWindowLayout::framesKey, jsonBytes(QJsonObject{{"month", rectJson(5, 6, 700, 500)}}));
        const MainWindowLayout layout;
        QCOMPARE(layout.frame(MainWindowViewMode::week), QRectF(5, 6, 700, 500));
        QCOMPARE(layout.frame(MainWindowViewMode::month), QRectF(5, 6, 700, 500));
        QCOMPARE(layout.frame(MainWindowViewMode::day), std::nullopt);
    }

    // The map decodes as a whole or not at all. In the first row "day" is fine, but "week" has an
    // origin and no size, so both are lost.
    void storedFramesThatDoNotDecode_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("one bad rectangle spoils all")
            << jsonBytes(QJsonObject{{"day", rectJson(1, 2, 300, 400)}, {"week", QJsonArray{QJsonArray{1, 2}}}});
        QTest::newRow("text instead of a number")
            << jsonBytes(QJsonObject{{"day", QJsonArray{QJsonArray{"1", 2}, QJsonArray{300, 400}}}});
        QTest::newRow("an array instead of the map") << jsonBytes(QJsonArray{rectJson(1, 2, 300, 400)});
        QTest::newRow("not JSON") << QByteArray("{\"day\": [[1, 2], [3");
    }
    void storedFramesThatDoNotDecode()
    {
        QFETCH(QByteArray, stored);
        EphemeralDefaults defaults;
        defaults.app.setValue(MainWindowLayout::framesKey, stored);
        const MainWindowLayout layout;
        QVERIFY(layout.frames().isEmpty());
        QCOMPARE(layout.frame(MainWindowViewMode::day), std::nullopt);
    }

    // These rectangles decode, unlike those above, and are rejected when a frame is asked for.
    // Zero width fails for day and negative height for week.
    void storedInvalidFrameIsNotReturned()
    {
        EphemeralDefaults defaults;
        defaults.app.setValue(MainWindowLayout::framesKey, jsonBytes(QJsonObject{{"day", rectJson(1, 2, 0, 400)},
                                                                                 {"week", rectJson(1, 2, 300, -4)},
                                                                                 {"month", rectJson(1, 2, 300, 400)}}));
        const MainWindowLayout layout;
        QCOMPARE(layout.frame(MainWindowViewMode::day), std::nullopt);
        // "week" is present but invalid: no fallback to "month".
        QCOMPARE(layout.frame(MainWindowViewMode::month), std::nullopt);
    }

    // A frame is accepted only with finite numbers and a positive size, so an infinite origin is
    // refused even when the size is good.
    void invalidFramesChangeNothing_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("zero width") << QRectF(10, 10, 0, 300);
        QTest::newRow("negative height") << QRectF(10, 10, 300, -1);
        QTest::newRow("infinite origin") << QRectF(qInf(), 10, 300, 300);
        QTest::newRow("width not a number") << QRectF(10, 10, qQNaN(), 300);
    }
    void invalidFramesChangeNothing()
    {
        QFETCH(QRectF, rect);
        EphemeralDefaults defaults;
        MainWindowLayout layout;
        // On an empty store a refused frame must not even create the key.
        layout.setFrame(MainWindowViewMode::week, rect);
        QVERIFY(!defaults.app.contains(MainWindowLayout::framesKey));
        layout.setFrame(MainWindowViewMode::day, QRectF(1, 1, 400, 400));
        const QByteArray before = *defaults.app.dataValue(MainWindowLayout::framesKey);
        // With a good frame saved, a refused one must leave both the stored bytes and the frame in
        // memory as they were.
        layout.setFrame(MainWindowViewMode::day, rect);
        QCOMPARE(*defaults.app.dataValue(MainWindowLayout::framesKey), before);
        QCOMPARE(layout.frame(MainWindowViewMode::day), QRectF(1, 1, 400, 400));
    }

    void weekColumnWidthIsStored()
    {
        EphemeralDefaults defaults;
        MainWindowLayout layout;
        QSignalSpy changed(&layout, &MainWindowLayout::requestedWeekColumnWidthChanged);

        layout.setRequestedWeekColumnWidth(212.5);
        QCOMPARE(defaults.app.doubleValue(MainWindowLayout::weekColumnWidthKey), 212.5);
        // The temporary layout reads the store afresh, so this checks the saved value and not the
        // one held in memory.
        QCOMPARE(MainWindowLayout().requestedWeekColumnWidth(), 212.5);
        QCOMPARE(changed.count(), 1);

        // An equal value is written again but is no change.
        defaults.app.remove(MainWindowLayout::weekColumnWidthKey);
        layout.setRequestedWeekColumnWidth(212.5);
        QCOMPARE(defaults.app.doubleValue(MainWindowLayout::weekColumnWidthKey), 212.5);
        QCOMPARE(changed.count(), 1);

        // Setting no width removes the key instead of storing a placeholder, and counts as a
        // change.
        layout.setRequestedWeekColumnWidth(std::nullopt);
        QVERIFY(!defaults.app.contains(MainWindowLayout::weekColumnWidthKey));
        QCOMPARE(changed.count(), 2);

        // 0 is stored as it is and reads as none at the next launch.
        layout.setRequestedWeekColumnWidth(0.0);
        QCOMPARE(defaults.app.doubleValue(MainWindowLayout::weekColumnWidthKey), 0.0);
        // A width must be above 0 to be taken from the store, so the saved 0 is ignored.
        QCOMPARE(MainWindowLayout().requestedWeekColumnWidth(), std::nullopt);
    }

    void storedWidthsThatReadAsNone_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("negative") << QVariant(-20.0);
        QTest::newRow("infinite") << QVariant(qInf());
        QTest::newRow("not a number") << QVariant(qQNaN());
        // Text is not converted, even when it holds a number that would be a valid width.
        QTest::newRow("text") << QVariant(QStringLiteral("240"));
    }
    void storedWidthsThatReadAsNone()
    {
        QFETCH(QVariant, stored);
        EphemeralDefaults defaults;
        // Written straight to the store, so that the check on reading is tested without the
        // setter.
        defaults.app.setValue(MainWindowLayout::weekColumnWidthKey, stored);
        QCOMPARE(MainWindowLayout().requestedWeekColumnWidth(), std::nullopt);
    }
};

TICKWELL_TEST(MainWindowLayoutTest)
#include "MainWindowLayoutTest.moc"
