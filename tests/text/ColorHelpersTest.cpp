#include "TestRegistry.h"
#include "text/ColorHelpers.h"

#include <QTest>
#include <cmath>

class ColorHelpersTest : public QObject
{
    Q_OBJECT

private slots:
    void normalizedHex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalized"); // empty: none
        QTest::newRow("bare") << "a1b2c3"
                              << "#A1B2C3";
        QTest::newRow("with sign") << "#a1b2c3"
                                   << "#A1B2C3";
        QTest::newRow("blanks") << "  #a1b2c3 "
                                << "#A1B2C3";
        QTest::newRow("newline") << "a1b2c3\n"
                                 << "#A1B2C3";
        QTest::newRow("two signs") << "##A1B2C3"
                                   << "";
        QTest::newRow("three digits") << "#ABC"
                                      << "";
        QTest::newRow("eight digits") << "#A1B2C3FF"
                                      << "";
        QTest::newRow("signed") << "+12345"
                                << "";
        QTest::newRow("not hex") << "A1B2CG"
                                 << "";
    }
    void normalizedHex()
    {
        QFETCH(QString, text);
        QFETCH(QString, normalized);
        const auto result = normalizedHexColor(text);
        QCOMPARE(result.value_or(QString()), normalized);
    }

    void hexRoundTrip()
    {
        const auto color = colorFromHex(QStringLiteral("#336699"));
        QVERIFY(color);
        const auto components = colorRGBComponents(*color);
        QVERIFY(components);
        QVERIFY(std::abs(components->red - 0.2) < 1e-4);
        QVERIFY(std::abs(components->green - 0.4) < 1e-4);
        QVERIFY(std::abs(components->blue - 0.6) < 1e-4);
        QCOMPARE(hexString(*color), std::optional<QString>(QStringLiteral("#336699")));
        QCOMPARE(hexString(RGBComponents{1.2, -0.1, 0.5}), QStringLiteral("#FF0080"));
        QCOMPARE(hexString(QColor()), std::nullopt);
    }

    void contrastingText()
    {
        QCOMPARE(contrastingTextColor(QColor(Qt::black)), QColor(Qt::white));
        QCOMPARE(contrastingTextColor(QColor(Qt::white)), QColor(Qt::black));
        QCOMPARE(contrastingTextColor(QColor()), QColor(Qt::white));
        // Greys around the 0.1791 threshold.
        auto greyOf = [](double luminance) {
            const double linear = luminance;
            const double c = linear <= 0.03928 / 12.92 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
            return QColor::fromRgbF(float(c), float(c), float(c));
        };
        QCOMPARE(contrastingTextColor(greyOf(0.18)), QColor(Qt::black));
        QCOMPARE(contrastingTextColor(greyOf(0.17)), QColor(Qt::white));
    }

    void tinting()
    {
        // Mid grey can never reach 4.5 against either dark or light extremes of the mix: the grey is returned.
        const QColor adapted = adaptedColorForScheme(QColor::fromRgbF(0.38f, 0.38f, 0.38f), ColorScheme::light);
        QVERIFY(std::abs(adapted.redF() - 0.38) < 1e-3);
    }
};

TICKWELL_TEST(ColorHelpersTest)
#include "ColorHelpersTest.moc"
