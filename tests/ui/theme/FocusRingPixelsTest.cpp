#include "FocusRingPixels.h"
#include "TestRegistry.h"
#include "prefs/ThemeAccent.h"
#include "theme/FocusRingColor.h"
#include "ui/theme/FocusRing.h"

#include <QPainter>
#include <QTest>

namespace {

// A place 60 by 40 with a header band 16 high over the body, as the week's grid draws it.
constexpr QSize place(60, 40);
constexpr int band = 16;

enum class Ring {
    // 1 px along the pixel grid, each part in its own colour.
    crisp,
    // Antialiased with round corners at 1×, as the week's blocks and the strip's days draw theirs.
    round,
    // A circle at 1×, every pixel of it shared with what lies under it.
    circle,
};

enum class Seen { standsOut, lost, unchanged };

struct Scene {
    QColor header;
    QColor body;
};

QImage unfocused(const Scene &scene, int scale)
{
    QImage image(place * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(scene.body);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, place.width(), band), scene.header);
    return image;
}

// `unfocused` with a ring drawn in `overHeader` where it crosses the header and `overBody` below.
QImage focused(const Scene &scene, Ring ring, const QColor &overHeader, const QColor &overBody, int scale)
{
    QImage image = unfocused(scene, scale);
    QPainter painter(&image);
    const QRectF shape(10, 4, 24, 30);
    for (const auto &[part, colour] : {std::pair{QRectF(0, 0, place.width(), band), overHeader},
                                       std::pair{QRectF(0, band, place.width(), place.height()), overBody}}) {
        painter.save();
        painter.setClipRect(part);
        painter.setRenderHint(QPainter::Antialiasing, ring != Ring::crisp);
        painter.setPen(QPen(colour, FocusRing::lineWidth));
        if (ring == Ring::crisp)
            painter.drawRect(shape.adjusted(0.5, 0.5, -0.5, -0.5));
        else if (ring == Ring::round)
            painter.drawRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        else
            painter.drawEllipse(QRectF(11.5, 20.5, 12, 12));
        painter.restore();
    }
    return image;
}

// Every pixel a step off, as a translucent layer redrawn may leave it.
QImage redrawn(QImage image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            image.setPixelColor(x, y, QColor(std::min(c.red() + 1, 255), c.green(), std::max(c.blue() - 1, 0)));
        }
    }
    return image;
}

// The ring colour the application strokes on `surface` for `wanted`, at the coverage of `ring`.
QColor strokeOn(const QColor &wanted, const QColor &surface, Ring ring)
{
    return FocusRingColor::on(wanted, surface, ring == Ring::crisp ? 1 : FocusRing::roundCoverage);
}

} // namespace

Q_DECLARE_METATYPE(Ring)
Q_DECLARE_METATYPE(Seen)

// The judge of the focus ring walk: what changes when a control takes the focus must stand out by
// 3:1 from what it covers over every surface it crosses, however small its antialiased edges; a
// focus that changes nothing visible is told as such.
class FocusRingPixelsTest : public QObject
{
    Q_OBJECT

private slots:
    void judged_data()
    {
        QTest::addColumn<Ring>("ring");
        QTest::addColumn<QColor>("header");
        QTest::addColumn<QColor>("overHeader");
        QTest::addColumn<QColor>("body");
        QTest::addColumn<QColor>("overBody");
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("redraw");
        QTest::addColumn<Seen>("seen");
        const QColor navy = color(ThemeAccent::navy);
        const QColor white(Qt::white);
        const QColor paper(0xf5, 0xf5, 0xf7);
        const QColor ink(0x1d, 0x1d, 0x1f);
        // A ring chosen for the body alone, over the navy header: 1.05:1 there, 6.4:1 below.
        const QColor bodyRing(0x2c, 0x3e, 0x70);
        QTest::newRow("crisp ring standing out on both surfaces")
            << Ring::crisp << navy << white << paper << navy << 1 << false << Seen::standsOut;
        QTest::newRow("crisp ring lost over the header, standing out below")
            << Ring::crisp << navy << bodyRing << paper << bodyRing << 1 << false << Seen::lost;
        QTest::newRow("crisp ring standing out over the header, lost below")
            << Ring::crisp << navy << white << paper << white << 1 << false << Seen::lost;
        QTest::newRow("crisp ring lost over the header at 3x")
            << Ring::crisp << navy << bodyRing << paper << bodyRing << 3 << false << Seen::lost;
        QTest::newRow("crisp ring standing out at 3x")
            << Ring::crisp << navy << white << paper << navy << 3 << false << Seen::standsOut;
        QTest::newRow("round ring at 1x in the colour chosen for its surfaces")
            << Ring::round << navy << strokeOn(white, navy, Ring::round) << paper << strokeOn(navy, paper, Ring::round)
            << 1 << false << Seen::standsOut;
        QTest::newRow("round ring at 1x, its accent chosen for the surface")
            << Ring::round << paper << strokeOn(color(ThemeAccent::mint), paper, Ring::round) << paper
            << strokeOn(color(ThemeAccent::mint), paper, Ring::round) << 1 << false << Seen::standsOut;
        QTest::newRow("round ring at 1x lost over the header")
            << Ring::round << navy << bodyRing << paper << navy << 1 << false << Seen::lost;
        QTest::newRow("circle at 1x in the colour chosen for its surface")
            << Ring::circle << ink << ink << paper << strokeOn(navy, paper, Ring::circle) << 1 << false
            << Seen::standsOut;
        QTest::newRow("circle at 1x at 2:1")
            << Ring::circle << ink << ink << paper << QColor(0xa0, 0xa0, 0xa0) << 1 << false << Seen::lost;
        QTest::newRow("ring standing out over a layer redrawn a shade apart")
            << Ring::crisp << navy << white << paper << navy << 1 << true << Seen::standsOut;
        QTest::newRow("nothing drawn") << Ring::crisp << navy << navy << paper << paper << 1 << false
                                       << Seen::unchanged;
        QTest::newRow("ring in the colour under it")
            << Ring::crisp << navy << navy.lighter(101) << paper << paper.darker(101) << 1 << false << Seen::unchanged;
        QTest::newRow("nothing drawn over a layer redrawn a shade apart")
            << Ring::crisp << navy << navy << paper << paper << 1 << true << Seen::unchanged;
    }
    void judged()
    {
        QFETCH(Ring, ring);
        QFETCH(QColor, header);
        QFETCH(QColor, overHeader);
        QFETCH(QColor, body);
        QFETCH(QColor, overBody);
        QFETCH(int, scale);
        QFETCH(bool, redraw);
        QFETCH(Seen, seen);
        const Scene scene{header, body};
        const QImage before = unfocused(scene, scale);
        QImage after = focused(scene, ring, overHeader, overBody, scale);
        if (redraw)
            after = redrawn(after);
        const QString problem = FocusRingPixels::ringProblem(before, after);
        switch (seen) {
        case Seen::standsOut:
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            break;
        case Seen::lost:
            QVERIFY2(problem.contains(QLatin1String("contrast")), qPrintable(problem));
            break;
        case Seen::unchanged:
            QCOMPARE(problem, QStringLiteral("no visible change when focused"));
            break;
        }
    }

    // A lost part is found where it lies: over the header only, however well the rest stands out.
    void lostPartIsWhereItLies()
    {
        const Scene scene{color(ThemeAccent::navy), QColor(0xf5, 0xf5, 0xf7)};
        const QColor bodyRing(0x2c, 0x3e, 0x70);
        const QList<FocusRingPixels::LostStretch> lost =
            FocusRingPixels::lostStretches(unfocused(scene, 1), focused(scene, Ring::crisp, bodyRing, bodyRing, 1));
        QVERIFY(!lost.isEmpty());
        for (const FocusRingPixels::LostStretch &stretch : lost) {
            QVERIFY2(stretch.where.bottom() < band, qPrintable(stretch.describe()));
            QVERIFY2(stretch.contrast < 1.2, qPrintable(stretch.describe()));
        }
    }
};

TICKWELL_TEST(FocusRingPixelsTest)
#include "FocusRingPixelsTest.moc"
