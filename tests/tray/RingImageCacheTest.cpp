/*
 * Checks the drawing of the menu bar ring and the cache in front of it. The cache tests count
 * renders and stored images: frames of one pulse, which differ only in the dot's diameter, are
 * kept together, while another state, progress, colour or scale drops them. The drawing tests
 * render a ring directly and look for its colour at known points of the 22 by 22 icon. Colours are
 * matched with a tolerance, as smoothed edges blend with what lies behind them.
 */
#include "TestRegistry.h"
#include "tray/RingImageCache.h"

#include <QTest>
#include <cmath>

Q_DECLARE_METATYPE(MenuBarRing)

namespace {

const QColor goalGreen(52, 199, 89);

// Leaves the dot's diameter at its default; the pulse tests set it themselves for each step.
MenuBarRing ring(double progress, bool running = false, QColor color = goalGreen)
{
    MenuBarRing value;
    value.running = running;
    value.progress = progress;
    value.color = color;
    return value;
}

// The pulsing dot's diameter at step `step` of the 30 steps of a cycle.
double pulsingDiameter(int step)
{
    // The diameter swings between 4.3 and 6.7 and starts at 5.5 in step 0.
    return 5.5 + 1.2 * std::sin(2 * M_PI * step / 30);
}

bool isNear(const QColor &pixel, const QColor &color)
{
    // Mostly transparent pixels are left out, and each channel may be off by less than 40: for
    // `goalGreen` a red of 13 to 91 passes.
    return pixel.alpha() > 200 && std::abs(pixel.red() - color.red()) < 40
           && std::abs(pixel.green() - color.green()) < 40 && std::abs(pixel.blue() - color.blue()) < 40;
}

// Whether any pixel within `radius` logical pixels of the logical point is near the colour.
bool hasColorNear(const QImage &image, QPointF logical, double radius, const QColor &color)
{
    // The area searched is a square in device pixels, and points outside the image are skipped. At
    // scale 2, a radius of 1 around (11, 3.5) covers x 20 to 24 and y 5 to 9.
    const double scale = image.devicePixelRatio();
    for (int y = int((logical.y() - radius) * scale); y <= int((logical.y() + radius) * scale); ++y)
        for (int x = int((logical.x() - radius) * scale); x <= int((logical.x() + radius) * scale); ++x)
            if (image.valid(x, y) && isNear(image.pixelColor(x, y), color))
                return true;
    return false;
}

int pixelsOf(const QImage &image, const QColor &color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += isNear(image.pixelColor(x, y), color) ? 1 : 0;
    return count;
}

// The ring's centre line in logical pixels: radius 7.5 around the icon's centre (11, 11).
const QPointF twelveOClock(11, 3.5);
const QPointF sixOClock(11, 18.5);

} // namespace

class RingImageCacheTest : public QObject
{
    Q_OBJECT

private slots:
    void pulseCycleIsServedFromTheCache()
    {
        RingImageCache cache;
        MenuBarRing pulsing = ring(0.4, true);
        for (int step = 0; step < 30; ++step) {
            pulsing.dotDiameter = pulsingDiameter(step);
            cache.image(pulsing, true, 2);
        }
        // The images of a whole cycle must fit within the limit, or the second cycle would have to
        // render some again.
        QVERIFY(cache.count() <= RingImageCache::maximumImages);
        // The first cycle fills the cache; from here on the count must stand still.
        const int renders = cache.renderCount();
        QImage last;
        for (int step = 0; step < 30; ++step) {
            pulsing.dotDiameter = pulsingDiameter(step);
            last = cache.image(pulsing, true, 2);
        }
        QCOMPARE(cache.renderCount(), renders);
        // Equal cache keys mean that both are the same image data, not merely two renders that
        // look alike.
        QCOMPARE(cache.image(pulsing, true, 2).cacheKey(), last.cacheKey());
    }

    void anyOtherChangeEmptiesTheCache_data()
    {
        QTest::addColumn<MenuBarRing>("changed");
        QTest::addColumn<bool>("colored");
        QTest::addColumn<double>("scale");
        QTest::newRow("running") << ring(0.4, false) << true << 2.0;
        QTest::newRow("progress bucket") << ring(0.401) << true << 2.0;
        QTest::newRow("colour") << ring(0.4, true, QColor(255, 149, 0)) << true << 2.0;
        QTest::newRow("coloured flag") << ring(0.4, true) << false << 2.0;
        QTest::newRow("scale") << ring(0.4, true) << true << 1.0;
    }
    void anyOtherChangeEmptiesTheCache()
    {
        QFETCH(MenuBarRing, changed);
        QFETCH(bool, colored);
        QFETCH(double, scale);
        RingImageCache cache;
        MenuBarRing pulsing = ring(0.4, true);
        for (int step = 0; step < 5; ++step) {
            pulsing.dotDiameter = pulsingDiameter(step);
            cache.image(pulsing, true, 2);
        }
        // Steps 0 to 4 give five different, growing diameters, so each one has its own image.
        QCOMPARE(cache.count(), 5);
        cache.image(changed, colored, scale);
        // The five pulse images are gone and only the new one is left. The render counter is not
        // reset with them: 5 + 1 = 6.
        QCOMPARE(cache.count(), 1);
        QCOMPARE(cache.renderCount(), 6);
    }

    void progressBelowAThousandthKeepsTheImage()
    {
        RingImageCache cache;
        cache.image(ring(0.4), true, 1);
        // Progress is keyed in thousandths: 0.4004 gives 400.4 and falls into bucket 400, like
        // 0.4.
        cache.image(ring(0.4004), true, 1);
        QCOMPARE(cache.renderCount(), 1);
    }

    void beyondTheGoalAndBelowNothing()
    {
        // The key keeps progress outside 0 to 1 as it is, here 1.25 as 1250 and -0.3 as -300. Only
        // the drawing limits it, to a full circle or to no arc.
        QCOMPARE(RingImageCache::baseKey(ring(1.25), true, 2).progressBucket, 1250L);
        const QImage full = ring(1.25).render(2);
        QVERIFY(hasColorNear(full, sixOClock, 1, goalGreen));
        // (3.5, 11) is nine o'clock on the centre line, which the arc reaches only after three
        // quarters.
        QVERIFY(hasColorNear(full, QPointF(3.5, 11), 1, goalGreen));
        QCOMPARE(RingImageCache::baseKey(ring(-0.3), true, 2).progressBucket, -300L);
        QCOMPARE(pixelsOf(ring(-0.3).render(2), goalGreen), 0);
    }

    void arcStartsAtTwelveOClock_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("1x") << 1.0;
        QTest::newRow("2x") << 2.0;
    }
    void arcStartsAtTwelveOClock()
    {
        QFETCH(double, scale);
        // 0.05 of a turn is 18 degrees, about 2.4 logical pixels along the line. A point 1 to the
        // right of twelve is covered, which also shows that the arc runs clockwise.
        const QImage image = ring(0.05).render(scale);
        QCOMPARE(image.size(), QSize(int(22 * scale), int(22 * scale)));
        QVERIFY(hasColorNear(image, twelveOClock + QPointF(1, 0), 1, goalGreen));
        QVERIFY(!hasColorNear(image, sixOClock, 2, goalGreen));
        QVERIFY(!hasColorNear(image, QPointF(3.5, 11), 2, goalGreen));
    }

    void dotOnlyWhileRunning()
    {
        // With a progress of 0 there is no arc, so green at the centre can only come from the dot.
        QVERIFY(!hasColorNear(ring(0, false).render(2), QPointF(11, 11), 1, goalGreen));
        QVERIFY(hasColorNear(ring(0, true).render(2), QPointF(11, 11), 1, goalGreen));
    }

    void monochromeRingHasNoGoalColour()
    {
        const QImage image = ring(0.6, true, QColor(Qt::black)).render(2);
        QCOMPARE(pixelsOf(image, goalGreen), 0);
        QVERIFY(pixelsOf(image, QColor(Qt::black)) > 0);
    }

    void colourPacking()
    {
        // Red takes the highest byte and alpha the lowest: FF, 00, 80, FF.
        QCOMPARE(packRGBA(QColor(255, 0, 128, 255)), 0xFF0080FFu);
        // A default QColor is invalid, but its components read as opaque black.
        QCOMPARE(packRGBA(QColor()), 0x000000FFu);
    }
};

TICKWELL_TEST(RingImageCacheTest)
#include "RingImageCacheTest.moc"
