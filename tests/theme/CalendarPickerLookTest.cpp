/*
 * Checks the sizes, cell rectangles and colours that CalendarPickerLook derives from a theme. The
 * font and scale set the cell size, and the width, grid lines and rectangles follow from it. The
 * appearance, the accent and the native flag decide the colours. Two tests join the look or the
 * labels to a real month, to check that row counts and weekday order agree with the locale's first
 * weekday.
 */
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "calendar/CalendarPickerMonth.h"
#include "theme/AccentInk.h"
#include "theme/CalendarPickerLook.h"
#include "theme/CalendarPickerModel.h"
#include "theme/SemanticColors.h"
#include "time/LocalCalendar.h"

#include <QTest>

// Lets the font be a column type in the width table.
Q_DECLARE_METATYPE(ThemeFont)

namespace {

// Starts from the default theme and changes three fields, so the accent and the other colours keep
// their defaults and the tests compare against the theme instead of fixed values.
Theme custom(ThemeFont font, double scale, AppAppearance appearance = AppAppearance::light)
{
    Theme theme = Theme::defaultTheme();
    theme.fontChoice = font;
    theme.fontScale = scale;
    theme.appearance = appearance;
    return theme;
}

} // namespace

class CalendarPickerLookTest : public QObject
{
    Q_OBJECT

private slots:
    void width_data()
    {
        QTest::addColumn<ThemeFont>("font");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("cell");
        QTest::addColumn<double>("width");
        // The width is seven cells, six gaps of 4 and a fixed 32: 7 * 40 + 6 * 4 + 32 = 336. The
        // gaps and the 32 do not grow with the scale: at 1.25 the cell is 50 and the width 350 +
        // 24 + 32 = 406.
        QTest::newRow("system") << ThemeFont::system << 1.0 << 40.0 << 336.0;
        QTest::newRow("rounded") << ThemeFont::rounded << 1.0 << 40.0 << 336.0;
        QTest::newRow("monospaced") << ThemeFont::monospaced << 1.0 << 40.0 << 336.0;
        QTest::newRow("recursive") << ThemeFont::recursive << 1.0 << 36.8 << 313.6;
        QTest::newRow("atkinson") << ThemeFont::atkinson << 1.0 << 43.2 << 358.4;
        QTest::newRow("system at 1.25") << ThemeFont::system << 1.25 << 50.0 << 406.0;
    }

    void width()
    {
        QFETCH(ThemeFont, font);
        QFETCH(double, scale);
        QFETCH(double, cell);
        QFETCH(double, width);
        const CalendarPickerLook look(custom(font, scale));
        // Sizes such as 36.8 have no exact binary form, so they are compared with a relative
        // tolerance.
        QVERIFY(qFuzzyCompare(look.cellSize(), cell));
        QVERIFY(qFuzzyCompare(look.width(), width));
        QVERIFY(qFuzzyCompare(look.pitch(), cell + 4));
    }

    void gridLines()
    {
        const CalendarPickerLook look(custom(ThemeFont::system, 1.0));
        // A line runs through the middle of each gap: the first at 40 + 4 / 2 = 42, the next ones
        // a pitch of 44 further on. Lines stand between cells and not at the outer edges, so seven
        // columns give six lines and a single row gives none.
        QCOMPARE(look.verticalLines(), (QList<double>{42, 86, 130, 174, 218, 262}));
        QCOMPARE(look.horizontalLines(6), (QList<double>{42, 86, 130, 174, 218}));
        QCOMPARE(look.horizontalLines(1), QList<double>{});
        // Four cells and the three gaps between them: 4 * 40 + 3 * 4 = 172.
        QCOMPARE(look.gridHeight(4), 172.0);
        QVERIFY(look.chooserMinimumHeight() >= 224);
    }

    void cellRects()
    {
        // Cells of 36.8 px: edges rounded, the first column at the right edge when mirrored.
        const CalendarPickerLook look(custom(ThemeFont::recursive, 1.0));
        QCOMPARE(look.cellRect(0, 0, false), QRect(0, 0, 37, 37));
        // Column 1, row 2 at a pitch of 40.8. Horizontally 40.8 to 77.6 rounds to 41 and 78, a
        // width of 37; vertically 81.6 to 118.4 rounds to 82 and 118, a height of 36. Rounding the
        // edges and not the size is why equal cells can differ by a pixel.
        QCOMPARE(look.cellRect(1, 2, false), QRect(41, 82, 37, 36));
        // Mirrored, column 0 takes the place of column 6: 6 * 40.8 = 244.8 rounds to 245.
        QCOMPARE(look.cellRect(0, 0, true), QRect(245, 0, 37, 37));
        QCOMPARE(look.cellRect(6, 0, true), QRect(0, 0, 37, 37));
    }

    void february2015SundayFirstFillsFourRows()
    {
        TimeZoneGuard zone("Europe/Berlin");
        const auto month = CalendarPickerMonth::containing(LocalCalendar::dateAt(QDate(2015, 2, 10), QTime(12, 0)),
                                                           LocalCalendar(LocalCalendar::sunday));
        QVERIFY(month);
        // 1 February 2015 is a Sunday and the month has 28 days, so a week starting on Sunday
        // needs no blank cells before or after. Blank cells would be empty optionals, which the
        // next check rules out.
        QCOMPARE(month->cells.size(), 28);
        QVERIFY(
            std::all_of(month->cells.cbegin(), month->cells.cend(), [](const auto &cell) { return cell.has_value(); }));
        const CalendarPickerLook look(custom(ThemeFont::system, 1.0));
        QCOMPARE(look.horizontalLines(int(month->cells.size() / 7)).size(), 3);
        QCOMPARE(look.verticalLines().size(), 6);
    }

    void weekdayRowStartsWithTheLocalesFirstDay()
    {
        TimeZoneGuard zone("Europe/Berlin");
        const QDateTime day = LocalCalendar::dateAt(QDate(2025, 3, 7), QTime(9, 0));
        const CalendarPickerModel german(day, QLocale(QLocale::German, QLocale::Germany));
        const QList<int> mondayFirst = german.month()->weekdayIndices();
        // The expected short name is taken from Qt, so the test does not depend on how the locale
        // data abbreviates Monday. Qt's day 1 is Monday.
        QCOMPARE(german.labels().shortWeekday(mondayFirst.first()),
                 QLocale(QLocale::German).standaloneDayName(1, QLocale::ShortFormat));
        QCOMPARE(german.labels().longWeekday(mondayFirst.first()), QStringLiteral("Montag"));
        QCOMPARE(german.labels().longWeekday(mondayFirst.last()), QStringLiteral("Sonntag"));
        const CalendarPickerModel american(day, QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(american.labels().longWeekday(american.month()->weekdayIndices().first()), QStringLiteral("Sunday"));
    }

    // The four marks are, in order, selected, today, keyboard cursor and focus. An invalid colour
    // stands for a part that is not drawn.
    void dayCellMarks()
    {
        const Theme theme = custom(ThemeFont::system, 1.0, AppAppearance::themedDark);
        const CalendarPickerLook look(theme);
        const QColor readable = theme.readableAccent(ColorScheme::dark);

        const auto plain = look.dayCell({});
        QVERIFY(!plain.fill.isValid());
        QVERIFY(!plain.todayDot.isValid());
        QVERIFY(!plain.semiboldNumber);
        QCOMPARE(plain.number, SemanticColors::of(ColorScheme::dark).label);

        const auto today = look.dayCell({false, true, false, false});
        QVERIFY(!today.fill.isValid());
        QVERIFY(today.semiboldNumber);
        QCOMPARE(today.number, readable);
        QCOMPARE(today.todayDot, readable);

        const auto selected = look.dayCell({true, false, false, false});
        QCOMPARE(selected.fill, theme.accent);
        QCOMPARE(selected.number, inkOnAccent(theme));
        QVERIFY(!selected.todayDot.isValid());
        // The ring colour is set even though the focus mark is off here.
        QCOMPARE(selected.focusRing, theme.onAccent);

        const auto both = look.dayCell({true, true, true, true});
        // On the accent fill the dot takes the ink colour, since the readable accent used for an
        // unselected today is meant for the plain background.
        QCOMPARE(both.todayDot, inkOnAccent(theme));
        QCOMPARE(both.cursorBorder, readable);
        // Focus by itself gives no cursor border; that needs the third mark.
        QVERIFY(!look.dayCell({false, false, false, true}).cursorBorder.isValid());
    }

    void colours()
    {
        Theme dark = custom(ThemeFont::system, 1.0, AppAppearance::themedDark);
        QCOMPARE(CalendarPickerLook(dark).background(), QColor::fromRgbF(0.035f, 0.035f, 0.043f));
        // White at 0.16 in a dark scheme, drawn at 0.55.
        QVERIFY(qAbs(CalendarPickerLook(dark).gridLine().alphaF() - 0.16 * 0.55) < 0.01);
        // Red tells a white line from a black one: 255 here, 0 in the light theme below.
        QCOMPARE(CalendarPickerLook(dark).gridLine().red(), 255);

        const Theme light = custom(ThemeFont::system, 1.0, AppAppearance::light);
        QVERIFY(qAbs(CalendarPickerLook(light).gridLine().alphaF() - 0.14 * 0.55) < 0.01);
        QCOMPARE(CalendarPickerLook(light).gridLine().red(), 0);

        // A native theme takes its background and separator from the semantic colours, while the
        // line is still drawn at 0.55 of the separator's opacity.
        dark.native = true;
        QCOMPARE(CalendarPickerLook(dark).background(), SemanticColors::of(ColorScheme::dark).window);
        const QColor separator = SemanticColors::of(ColorScheme::dark).separator;
        QVERIFY(qAbs(CalendarPickerLook(dark).gridLine().alphaF() - separator.alphaF() * 0.55) < 0.01);

        const CalendarPickerLook look(light);
        QCOMPARE(look.monthCell(true).fill, light.accent);
        // An unselected month has a fill of its own, unlike a plain day, which has none.
        QCOMPARE(look.monthCell(false).fill, light.fieldBackground(ColorScheme::light));
        QVERIFY(look.monthCell(true).semiboldName);
        QCOMPARE(look.monthCell(false).focusRing, light.readableAccent(ColorScheme::light));
    }
};

TICKWELL_TEST(CalendarPickerLookTest)
#include "CalendarPickerLookTest.moc"
