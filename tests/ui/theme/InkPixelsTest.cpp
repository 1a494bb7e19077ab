#include "InkPixels.h"
#include "TestRegistry.h"
#include "prefs/ThemeAccent.h"

#include <QPainter>
#include <QTest>

Q_DECLARE_METATYPE(ThemeAccent)

namespace {

// The accent's surfaces are this many pixels across, the marks' strokes thinner.
constexpr int surfaceSide = 12;

const QColor white(Qt::white);
const QColor black(Qt::black);

// A band of `surface` 60 by 30 holding a glyph-like mark of `ink`, 6 by 12, and a rule of `ink`
// that runs into a neighbouring surface of `neighbour`.
QImage markOn(const QColor &surface, const QColor &ink, const QColor &neighbour)
{
    QImage image(90, 30, QImage::Format_RGB32);
    image.fill(surface);
    QPainter painter(&image);
    painter.fillRect(60, 0, 30, 30, neighbour);
    painter.fillRect(10, 9, 6, 12, ink);
    painter.fillRect(40, 14, 40, 2, ink);
    return image;
}

} // namespace

// The judge of what is drawn on the accent, which the accent header's tests rely on: a mark on a
// surface of the accent is measured against the accent; an edge between two surfaces is no mark.
class InkPixelsTest : public QObject
{
    Q_OBJECT

private slots:
    void markOnTheAccent_data()
    {
        QTest::addColumn<ThemeAccent>("accent");
        QTest::addColumn<QColor>("ink");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<bool>("reads");
        QTest::newRow("white text on navy") << ThemeAccent::navy << white << InkPixels::textContrast << true;
        QTest::newRow("white text on orange") << ThemeAccent::orange << white << InkPixels::textContrast << false;
        QTest::newRow("white symbol on orange") << ThemeAccent::orange << white << InkPixels::symbolContrast << false;
        QTest::newRow("black text on orange") << ThemeAccent::orange << black << InkPixels::textContrast << true;
        QTest::newRow("accent on accent")
            << ThemeAccent::navy << color(ThemeAccent::navy).lighter(110) << InkPixels::symbolContrast << false;
        QTest::newRow("seam a step off the accent")
            << ThemeAccent::brown << QColor(0x8f, 0x6c, 0x48) << InkPixels::textContrast << true;
    }
    void markOnTheAccent()
    {
        QFETCH(ThemeAccent, accent);
        QFETCH(QColor, ink);
        QFETCH(double, minimum);
        QFETCH(bool, reads);
        const QColor surface = color(accent);
        const QImage image = markOn(surface, ink, white);
        QVERIFY(InkPixels::hasAccentSurface(image, surface, surfaceSide));
        const QList<InkPixels::Finding> findings = InkPixels::unreadable(image, image.rect(), surface, surfaceSide,
                                                                         [minimum](const QRect &) { return minimum; });
        if (reads) {
            QVERIFY2(findings.isEmpty(), qPrintable(findings.value(0).describe()));
            return;
        }
        // Only the glyph: the rule touches two surfaces, an edge rather than something drawn on one.
        QCOMPARE(findings.size(), 1);
        QCOMPARE(findings[0].where, QRect(10, 9, 6, 12));
        QCOMPARE(findings[0].surface.name(), surface.name());
        QCOMPARE(findings[0].minimum, minimum);
    }

    // Nothing of the accent, nothing judged against it.
    void noAccentSurface()
    {
        const QImage image = markOn(white, color(ThemeAccent::orange), white);
        QVERIFY(!InkPixels::hasAccentSurface(image, color(ThemeAccent::orange), surfaceSide));
    }
};

TICKWELL_TEST(InkPixelsTest)
#include "InkPixelsTest.moc"
