/*
 * Pins what the preference enumerations expose: the order and spelling of their raw strings, exact
 * parsing back from those strings, the colours behind the accents and the titles shown for two of
 * them. The expected values are written out here by hand, so renaming, moving or adding a case
 * fails until the matching list is changed too. The colour test is data driven: its _data slot
 * fills rows that the slot of the same name reads, once per row. Blue has its own test because its
 * value passes through a colour space conversion.
 */
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "prefs/AppAppearance.h"
#include "prefs/ListTextSize.h"
#include "prefs/MenuBarTextSize.h"
#include "prefs/MenuBarTimeDisplay.h"
#include "prefs/RowSpacing.h"
#include "prefs/ThemeAccent.h"
#include "prefs/ThemeFont.h"
#include "prefs/ThemePreset.h"
#include "text/ColorHelpers.h"

#include <QTest>

namespace {

// Keeps the order in which allCases yields the cases, so one list comparison catches a missing,
// added, renamed or moved case.
template <typename E>
QStringList rawValues()
{
    QStringList list;
    for (E value : allCases<E>())
        list.append(rawValue(value));
    return list;
}

// Cuts at each single space and keeps empty parts, so a doubled space in an expected list would
// add an empty entry and fail the comparison.
QStringList split(const char *words)
{
    return QString::fromLatin1(words).split(QLatin1Char(' '));
}

} // namespace

class ThemeEnumerationsTest : public QObject
{
    Q_OBJECT

private slots:
    void casesAreListedInOrderWithTheirRawValues()
    {
        QCOMPARE(rawValues<AppAppearance>(), split("light systemDark themedDark"));
        QCOMPARE(rawValues<ThemeFont>(), split("system recursive atkinson rounded monospaced"));
        // The compiler joins the two literals, so the space after cyan is what keeps it apart from
        // blue.
        QCOMPARE(rawValues<ThemeAccent>(), split("red coral orange rust brown olive green forest mint teal cyan "
                                                 "blue slate navy indigo purple magenta plum pink rose graphite"));
        QCOMPARE(rawValues<ThemePreset>(), split("system tarnel ostrin vantle"));
        QCOMPARE(rawValues<ListTextSize>(), split("smaller normal larger"));
        QCOMPARE(rawValues<RowSpacing>(), split("tight normal loose"));
        QCOMPARE(rawValues<MenuBarTextSize>(), split("small normal large"));
        QCOMPARE(rawValues<MenuBarTimeDisplay>(), split("none total currentActivity"));
    }

    void parsingIsExact()
    {
        QCOMPARE(enumFromRaw<AppAppearance>(QStringLiteral("systemDark")), std::optional(AppAppearance::dark));
        // The enumerator is called dark but its raw string is systemDark, so only the latter
        // parses.
        QCOMPARE(enumFromRaw<AppAppearance>(QStringLiteral("dark")), std::nullopt);
        QCOMPARE(enumFromRaw<ThemeAccent>(QStringLiteral("navy")), std::optional(ThemeAccent::navy));
        // Matching respects case, and a hex colour is not taken as an accent; both give nullopt
        // rather than a fallback case.
        QCOMPARE(enumFromRaw<ThemeAccent>(QStringLiteral("Navy")), std::nullopt);
        QCOMPARE(enumFromRaw<ThemeAccent>(QStringLiteral("#12AB34")), std::nullopt);
        QCOMPARE(enumFromRaw<ThemeFont>(QStringLiteral("mono")), std::nullopt);
        QCOMPARE(enumFromRaw<MenuBarTimeDisplay>(QStringLiteral("currentActivity")),
                 std::optional(MenuBarTimeDisplay::currentActivity));
    }

    void accentColours_data()
    {
        QTest::addColumn<ThemeAccent>("accent");
        QTest::addColumn<double>("red");
        QTest::addColumn<double>("green");
        QTest::addColumn<double>("blue");
        const struct {
            ThemeAccent accent;
            double r, g, b;
        } table[] = {
            {ThemeAccent::red, 0.9, 0.26, 0.24},     {ThemeAccent::coral, 0.96, 0.45, 0.38},
            {ThemeAccent::orange, 0.98, 0.55, 0.13}, {ThemeAccent::rust, 0.7, 0.35, 0.15},
            {ThemeAccent::brown, 0.56, 0.42, 0.28},  {ThemeAccent::olive, 0.52, 0.53, 0.22},
            {ThemeAccent::green, 0.1, 0.78, 0.47},   {ThemeAccent::forest, 0.14, 0.47, 0.3},
            {ThemeAccent::mint, 0.18, 0.66, 0.52},   {ThemeAccent::teal, 0.1, 0.7, 0.68},
            {ThemeAccent::cyan, 0.13, 0.62, 0.86},   {ThemeAccent::slate, 0.36, 0.45, 0.58},
            {ThemeAccent::navy, 0.16, 0.26, 0.58},   {ThemeAccent::indigo, 0.35, 0.34, 0.84},
            {ThemeAccent::purple, 0.6, 0.35, 0.95},  {ThemeAccent::magenta, 0.8, 0.19, 0.74},
            {ThemeAccent::plum, 0.52, 0.22, 0.46},   {ThemeAccent::pink, 0.96, 0.28, 0.55},
            {ThemeAccent::rose, 0.86, 0.3, 0.42},    {ThemeAccent::graphite, 0.44, 0.45, 0.49},
        };
        // Rows are tagged with the accent's raw string, so a failure names the accent, for example
        // teal.
        for (const auto &row : table)
            QTest::newRow(qPrintable(rawValue(row.accent))) << row.accent << row.r << row.g << row.b;
    }
    void accentColours()
    {
        QFETCH(ThemeAccent, accent);
        QFETCH(double, red);
        QFETCH(double, green);
        QFETCH(double, blue);
        const QColor c = color(accent);
        QVERIFY(c.isValid());
        QCOMPARE(c.alphaF(), 1.0f);
        // QColor stores channels as integers, so exact equality is too strict. The tolerance still
        // refuses rounding to 8 bits: 0.26 would become 66/255, about 0.2588, which is off by
        // 0.0012.
        QVERIFY(qAbs(c.redF() - red) < 0.001);
        QVERIFY(qAbs(c.greenF() - green) < 0.001);
        QVERIFY(qAbs(c.blueF() - blue) < 0.001);
    }

    // Blue is defined in Display P3; what comes back is its sRGB equivalent, whose blue lies just
    // beyond the sRGB gamut.
    void blueIsConvertedFromDisplayP3()
    {
        const auto components = colorRGBComponents(color(ThemeAccent::blue));
        // Must come before the dereferences below; a failed QVERIFY returns from the slot.
        QVERIFY(components);
        QVERIFY(qAbs(components->red - 0.183) < 0.005);
        QVERIFY(qAbs(components->green - 0.492) < 0.005);
        // A blue clamped to the sRGB range would be exactly 1.0 at most and fail this strict
        // comparison.
        QVERIFY(components->blue > 1.0);
        QVERIFY(qAbs(components->red - 0.271) > 0.05);
    }

    void titlesComeFromTheStringTable()
    {
        for (ThemePreset preset : allCases<ThemePreset>()) {
            const QString key = QStringLiteral("theme.preset.") + rawValue(preset);
            QCOMPARE(title(preset), localizedText(key));
            // Rules out a title that is merely its own key, which the comparison above would
            // accept if both sides returned the key.
            QVERIFY(title(preset) != key);
        }
        QCOMPARE(title(MenuBarTimeDisplay::currentActivity),
                 localizedText(QStringLiteral("appearance.menu_bar_time.current_activity")));
        QVERIFY(title(MenuBarTimeDisplay::none) != QLatin1String("appearance.menu_bar_time.none"));
    }
};

TICKWELL_TEST(ThemeEnumerationsTest)
#include "ThemeEnumerationsTest.moc"
