/*
 * Checks that font specs turn into the intended fonts: bundled families by name, weight and slant,
 * desktop fonts for the system families, fractional sizes, and steady widths for numbers. The
 * tests build a FontSpec, convert it with ThemeFonts::toQFont and then look at what Qt really
 * resolved or measured. That matters because Qt silently substitutes another font when it cannot
 * find the one asked for.
 */
#include "TestRegistry.h"
#include "ui/theme/TabularDigits.h"
#include "ui/theme/ThemeFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

// Lets the enum be stored in a QVariant, which is how addColumn and QFETCH pass values from the
// data function to the test.
Q_DECLARE_METATYPE(FontFamily)
Q_DECLARE_METATYPE(FontWeight)

class ThemeFontsTest : public QObject
{
    Q_OBJECT

private slots:
    void bundledFamiliesResolve_data()
    {
        QTest::addColumn<FontFamily>("family");
        QTest::addColumn<FontWeight>("weight");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QString>("name");
        // Recursive's static files report their family as Recursive Sans Linear Light.
        const QString recursive = QStringLiteral("Recursive Sans Linear Light");
        const QString atkinson = QStringLiteral("Atkinson Hyperlegible Next");
        QTest::newRow("recursive regular") << FontFamily::recursive << FontWeight::regular << false << recursive;
        QTest::newRow("recursive semibold") << FontFamily::recursive << FontWeight::semibold << false << recursive;
        QTest::newRow("recursive bold") << FontFamily::recursive << FontWeight::bold << false << recursive;
        QTest::newRow("atkinson medium") << FontFamily::atkinson << FontWeight::medium << false << atkinson;
        QTest::newRow("atkinson italic") << FontFamily::atkinson << FontWeight::regular << true << atkinson;
    }
    void bundledFamiliesResolve()
    {
        QFETCH(FontFamily, family);
        QFETCH(FontWeight, weight);
        QFETCH(bool, italic);
        QFETCH(QString, name);
        QVERIFY(ThemeFonts::registerFamily(family));
        QCOMPARE(ThemeFonts::familyName(family), name);
        const QFont font = ThemeFonts::toQFont(FontSpec{family, 13, weight, italic, false});
        // QFontInfo describes the font that was matched, while QFont only repeats the request. A
        // bundled file that failed to load would show here as another family.
        const QFontInfo info(font);
        QCOMPARE(info.family(), name);
        QCOMPARE(info.weight(), cssWeight(weight));
        QCOMPARE(info.italic(), italic);
        // Registering again changes nothing.
        const int families = QFontDatabase::families().size();
        QVERIFY(ThemeFonts::registerFamily(family));
        QCOMPARE(QFontDatabase::families().size(), families);
    }

    void sizesStayFractional()
    {
        const QFont font = ThemeFonts::toQFont(FontSpec{FontFamily::recursive, 11.96, std::nullopt, false, false});
        // The spec's size is in pixels but the font holds points, so the check converts back. At
        // 96 dpi, 11.96 pixels are 8.97 points, and 8.97 * 96 / 72 gives 11.96 again; a
        // whole-number pixel size would have become 12.
        const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
        QVERIFY2(qFuzzyCompare(font.pointSizeF() * dpi / 72.0, 11.96), qPrintable(QString::number(font.pointSizeF())));
    }

    void missingFilesGiveTheDesktopFont()
    {
        // A file that cannot be loaded yields an empty family name, not an error.
        QCOMPARE(ThemeFonts::registerFiles({QStringLiteral(":/fonts/Missing-400.woff2")}), QString());
        const QString desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        QCOMPARE(ThemeFonts::familyName(FontFamily::system), desktop);
        const QFont fixed = ThemeFonts::toQFont(FontSpec{FontFamily::systemFixed, 12, std::nullopt, false, false});
        // Both sides go through QFontInfo because the desktop may name an alias, which has to be
        // resolved before the families can be compared.
        QCOMPARE(QFontInfo(fixed).family(), QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family());
        // Monospaced as drawn, whichever font the desktop names (fontconfig does not mark every
        // monospaced family as fixed-pitch): narrow and wide letters take the same room.
        const QFontMetricsF metrics(fixed);
        QCOMPARE(metrics.horizontalAdvance(QStringLiteral("iiii")), metrics.horizontalAdvance(QStringLiteral("MMMM")));
        // The counter-check: in the proportional system font the same two strings differ in width,
        // so the equality above does tell the two kinds of font apart.
        const QFontMetricsF proportional(ThemeFonts::toQFont(FontSpec{FontFamily::system, 12, std::nullopt, false, false}));
        QVERIFY(proportional.horizontalAdvance(QStringLiteral("iiii"))
                < proportional.horizontalAdvance(QStringLiteral("MMMM")));
    }

    void tickingNumbersKeepTheirWidth()
    {
        const QFont recursive = ThemeFonts::toQFont(FontSpec{FontFamily::recursive, 13, std::nullopt, false, true});
        const QFont atkinson = ThemeFonts::toQFont(FontSpec{FontFamily::atkinson, 13, std::nullopt, false, true});
        QVERIFY(TabularDigits::hasTabularDigits(recursive));
        // Atkinson stands for the fonts whose digits differ in width. Its "1:11" is narrower than
        // its "8:88", so TabularDigits::width must make up the difference and give both the same
        // room, or a running clock would shift as it counts.
        QVERIFY(!TabularDigits::hasTabularDigits(atkinson));
        QVERIFY(QFontMetricsF(atkinson).horizontalAdvance(QStringLiteral("1:11"))
                < QFontMetricsF(atkinson).horizontalAdvance(QStringLiteral("8:88")));
        QCOMPARE(TabularDigits::width(atkinson, QStringLiteral("1:11")),
                 TabularDigits::width(atkinson, QStringLiteral("8:88")));
    }
};

TICKWELL_TEST(ThemeFontsTest)
#include "ThemeFontsTest.moc"
