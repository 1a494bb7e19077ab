/*
 * Pins the colours that color() gives a month day for its goal status. One data table runs the
 * three judged statuses through both schemes with the default theme and demands exact colours. The
 * other test changes the theme's accent instead and checks what neutral and in-progress days make
 * of it.
 */
#include "MonthScene.h"
#include "TestRegistry.h"
#include "month/MonthDayGoalStatusColor.h"
#include "theme/SemanticColors.h"

#include <QTest>

// Lets the data table hold a ColorScheme; MonthScene.h does the same for MonthDayGoalStatus.
Q_DECLARE_METATYPE(ColorScheme)

class MonthDayGoalStatusColorTest : public QObject
{
    Q_OBJECT

private slots:
    void judgedStatusesHaveAColourPerScheme_data()
    {
        QTest::addColumn<MonthDayGoalStatus>("status");
        QTest::addColumn<ColorScheme>("scheme");
        QTest::addColumn<QColor>("expected");
        // QColor compares its stored channels exactly, so the expected colour is built from
        // fractions rather than from rounded 0 to 255 values.
        const auto rgb = [](double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); };
        QTest::newRow("below, dark") << MonthDayGoalStatus::below << ColorScheme::dark << rgb(0.98, 0.67, 0.26);
        QTest::newRow("below, light") << MonthDayGoalStatus::below << ColorScheme::light << rgb(0.68, 0.34, 0.04);
        QTest::newRow("met, dark") << MonthDayGoalStatus::met << ColorScheme::dark << rgb(0.38, 0.77, 0.48);
        QTest::newRow("met, light") << MonthDayGoalStatus::met << ColorScheme::light << rgb(0.16, 0.48, 0.29);
        QTest::newRow("above, dark") << MonthDayGoalStatus::above << ColorScheme::dark << rgb(0.72, 0.58, 0.93);
        QTest::newRow("above, light") << MonthDayGoalStatus::above << ColorScheme::light << rgb(0.48, 0.31, 0.70);
    }

    void judgedStatusesHaveAColourPerScheme()
    {
        QFETCH(MonthDayGoalStatus, status);
        QFETCH(ColorScheme, scheme);
        QFETCH(QColor, expected);
        QCOMPARE(color(status, Theme::defaultTheme(), scheme), expected);
    }

    void unjudgedStatusesTakeTheReadableAccentAtThreeQuarters()
    {
        Theme theme = Theme::defaultTheme();
        // A very dark accent is unreadable on the dark background: the primary colour stands in.
        theme.accent = QColor(10, 10, 40);
        for (const auto status : {MonthDayGoalStatus::neutral, MonthDayGoalStatus::inProgress}) {
            const QColor dark = color(status, theme, ColorScheme::dark);
            QCOMPARE(dark.rgb(), SemanticColors::of(ColorScheme::dark).primary.rgb());
            // QColor keeps alpha in 16 bits, so 0.75 reads back as about 0.749996. QCOMPARE
            // accepts that because it compares floats with a tolerance.
            QCOMPARE(dark.alphaF(), 0.75f);
            const QColor light = color(status, theme, ColorScheme::light);
            // The same accent reads well on a light background and is kept.
            QCOMPARE(light.rgb(), theme.accent.rgb());
            QCOMPARE(light.alphaF(), 0.75f);
        }
    }
};

TICKWELL_TEST(MonthDayGoalStatusColorTest)
#include "MonthDayGoalStatusColorTest.moc"
