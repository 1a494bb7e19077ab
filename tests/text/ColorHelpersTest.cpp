/*
 * Checks hex text to colour and back, the choice of black or white text, scheme adaptation and
 * opacity. Qt Test runs a slot once for each row of the table that its _data slot fills, so the
 * names and types in QFETCH must match the columns. The slots share no state. Colours are compared
 * as hex text, as components within a tolerance, or as pixels painted over white.
 */
#include "TestRegistry.h"
#include "text/ColorHelpers.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <algorithm>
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
        // Six characters long and still no colour: a number parser would accept the sign, so the
        // right length and a successful conversion are not enough.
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
        // 0x33 is 51, and 51 / 255 is 0.2; 0x66 and 0x99 give 0.4 and 0.6 in the same way.
        QVERIFY(std::abs(components->red - 0.2) < 1e-4);
        QVERIFY(std::abs(components->green - 0.4) < 1e-4);
        QVERIFY(std::abs(components->blue - 0.6) < 1e-4);
        QCOMPARE(hexString(*color), std::optional<QString>(QStringLiteral("#336699")));
        // Components outside 0 to 1 are clamped: 1.2 gives FF and -0.1 gives 00. 0.5 * 255 is
        // 127.5, which has to round up to 128, hex 80; cutting it off would give 7F.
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
            // Undoes the sRGB linearisation. With three equal channels the luminance equals the
            // linear value, so 0.18 needs a channel of about 0.461.
            const double c = linear <= 0.03928 / 12.92 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
            return QColor::fromRgbF(float(c), float(c), float(c));
        };
        // Contrast with black, (L + 0.05) / 0.05, equals contrast with white, 1.05 / (L + 0.05),
        // at the threshold. At 0.18 black wins by 4.60 to 4.57; at 0.17 white wins by 4.77 to
        // 4.40.
        QCOMPARE(contrastingTextColor(greyOf(0.18)), QColor(Qt::black));
        QCOMPARE(contrastingTextColor(greyOf(0.17)), QColor(Qt::white));
    }

    void tinting()
    {
        // Mid grey can never reach 4.5 against either dark or light extremes of the mix: the grey is returned.
        const QColor adapted = adaptedColorForScheme(QColor::fromRgbF(0.38f, 0.38f, 0.38f), ColorScheme::light);
        QVERIFY(std::abs(adapted.redF() - 0.38) < 1e-3);
    }

    // A colour just beyond the sRGB gamut (as the blue accent is) made translucent paints as the
    // same colour in the gamut would, not as another hue; one in the gamut keeps its value.
    void translucentColoursPaintAsTheirHue_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QColor>("inGamut");
        QTest::newRow("extended blue") << QColor::fromRgbF(0.183f, 0.492f, 1.035f, 1.0f).toExtendedRgb()
                                       << QColor::fromRgbF(0.183f, 0.492f, 1.0f);
        QTest::newRow("extended red") << QColor::fromRgbF(1.05f, 0.2f, -0.02f, 1.0f).toExtendedRgb()
                                      << QColor::fromRgbF(1.0f, 0.2f, 0.0f);
        QTest::newRow("sRGB navy") << QColor::fromRgbF(0.16f, 0.26f, 0.58f) << QColor::fromRgbF(0.16f, 0.26f, 0.58f);
    }
    void translucentColoursPaintAsTheirHue()
    {
        QFETCH(QColor, color);
        QFETCH(QColor, inGamut);
        for (const double opacity : {0.035, 0.35, 0.9}) {
            // Blends the fill over white and reads a pixel back, so the painted result counts and
            // not the stored components. At opacity 0.35 a red of 0.183 gives 1 - 0.35 * 0.817,
            // about 0.714, or 182 of 255.
            const auto paint = [&](const QColor &fill) {
                QImage image(2, 2, QImage::Format_RGB32);
                image.fill(Qt::white);
                QPainter painter(&image);
                painter.fillRect(image.rect(), fill);
                painter.end();
                return image.pixelColor(0, 0);
            };
            const QColor seen = paint(withOpacity(color, opacity));
            const QColor wanted = paint(withOpacity(inGamut, opacity));
            // The largest difference in a single channel, in steps of 255; two steps are allowed
            // for rounding.
            const int apart = std::max({std::abs(seen.red() - wanted.red()), std::abs(seen.green() - wanted.green()),
                                        std::abs(seen.blue() - wanted.blue())});
            QVERIFY2(apart <= 2,
                     qPrintable(QStringLiteral("at %1: %2, not %3").arg(opacity).arg(seen.name(), wanted.name())));
        }
        // At full opacity an equal colour must come back, so an extended one may not be clamped
        // here.
        QCOMPARE(withOpacity(color, 1), color);
    }
};

TICKWELL_TEST(ColorHelpersTest)
#include "ColorHelpersTest.moc"
