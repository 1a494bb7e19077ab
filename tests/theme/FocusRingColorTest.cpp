#include "TestRegistry.h"
#include "text/ColorHelpers.h"
#include "theme/FocusRingColor.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

QString described(const QColor &wanted, const QColor &surface, const QColor &ring)
{
    return QStringLiteral("wanted %1 on %2 gives %3 at %4: contrast %5")
        .arg(wanted.name(), surface.name(), ring.name())
        .arg(ring.alphaF())
        .arg(FocusRingColor::contrast(ring, surface));
}

} // namespace

// A ring stands out from what it lies on by 3:1, as drawn (blended), for any colour on any surface.
class FocusRingColorTest : public QObject
{
    Q_OBJECT

private slots:
    // Pairs from the screens: the ring colour and the surface under it.
    void reachesThreeToOne_data()
    {
        QTest::addColumn<QColor>("wanted");
        QTest::addColumn<QColor>("surface");
        // The accent ring on a block filled with that very accent.
        QTest::newRow("accent on accent") << QColor(41, 66, 148) << QColor(41, 66, 148);
        // Cyan kept as the readable accent on the dark window: enough alone, not at 0.7.
        QTest::newRow("cyan on dark window") << QColor::fromRgbF(0.13f, 0.62f, 0.86f) << QColor(30, 30, 30);
        QTest::newRow("rust on light window") << QColor::fromRgbF(0.7f, 0.35f, 0.15f) << QColor(236, 236, 236);
        // White on a light accent (orange): no strength of white is enough.
        QTest::newRow("white on orange") << QColor(Qt::white) << QColor::fromRgbF(0.98f, 0.55f, 0.13f);
        QTest::newRow("black on mid grey") << QColor(Qt::black) << QColor(118, 118, 118);
        QTest::newRow("half white on navy") << QColor::fromRgbF(1, 1, 1, 0.5f) << QColor(41, 66, 148);
        // A surface in the middle, where black and white are about as far.
        QTest::newRow("grey on its own grey") << QColor(118, 118, 118) << QColor(118, 118, 118);
        // A seeded sweep over any colour on any surface.
        QRandomGenerator random(20261215);
        const auto any = [&random](bool translucent) {
            return QColor::fromRgb(random.bounded(256), random.bounded(256), random.bounded(256),
                                   translucent ? random.bounded(1, 256) : 255);
        };
        for (int i = 0; i < 2000; ++i) {
            const QColor wanted = any(i % 4 == 0);
            const QColor surface = any(false);
            QTest::addRow("seed 20261215 #%d %s on %s", i, qPrintable(wanted.name(QColor::HexArgb)),
                          qPrintable(surface.name()))
                << wanted << surface;
        }
    }
    void reachesThreeToOne()
    {
        QFETCH(QColor, wanted);
        QFETCH(QColor, surface);
        const QColor ring = FocusRingColor::on(wanted, surface);
        QVERIFY2(FocusRingColor::contrast(ring, surface) >= FocusRingColor::minimumContrast,
                 qPrintable(described(wanted, surface, ring)));
        // As the screen stores it: whole pixel values.
        const QColor pixel = composited(ring, surface).toRgb();
        QVERIFY2(contrastRatio(relativeLuminance(*colorRGBComponents(QColor(pixel.rgb()))),
                               relativeLuminance(*colorRGBComponents(surface)))
                     >= FocusRingColor::minimumContrast,
                 qPrintable(described(wanted, surface, ring)));
    }

    // Where the usual faint ring already stands out it is drawn unchanged: no ring grows louder
    // than it needs.
    void keepsTheUsualRingWhereItIsEnough_data()
    {
        QTest::addColumn<QColor>("wanted");
        QTest::addColumn<QColor>("surface");
        QTest::newRow("white on navy") << QColor(Qt::white) << QColor(41, 66, 148);
        QTest::newRow("navy on white") << QColor(41, 66, 148) << QColor(Qt::white);
        QTest::newRow("green on themed dark") << QColor::fromRgbF(0.1f, 0.78f, 0.47f) << QColor(9, 9, 11);
    }
    void keepsTheUsualRingWhereItIsEnough()
    {
        QFETCH(QColor, wanted);
        QFETCH(QColor, surface);
        QCOMPARE(FocusRingColor::on(wanted, surface), withOpacity(wanted, FocusRingColor::opacity));
    }

    // A ring that must change keeps its hue's side: an accent too faint on a light window darkens
    // rather than turning white.
    void shadesTowardItsOwnSide()
    {
        const QColor surface(236, 236, 236);
        const QColor ring = FocusRingColor::on(QColor::fromRgbF(0.96f, 0.45f, 0.38f), surface);
        QVERIFY2(relativeLuminance(*colorRGBComponents(ring)) < relativeLuminance(*colorRGBComponents(surface)),
                 qPrintable(ring.name()));
        QVERIFY2(ring.red() > ring.blue(), qPrintable(ring.name()));
    }

    void transparentDrawsNoRing()
    {
        QCOMPARE(FocusRingColor::on(QColor(Qt::transparent), QColor(Qt::white)).alpha(), 0);
    }
};

TICKWELL_TEST(FocusRingColorTest)
#include "FocusRingColorTest.moc"
