#include "AccentThemeRows.h"
#include "TestRegistry.h"
#include "text/ColorHelpers.h"
#include "ui/quickentry/QuickEntryProjectPillView.h"
#include "ui/theme/ThemeRoot.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The quick-entry panel's surface, with the pill on it as the input row holds it.
class PanelSurface : public QWidget
{
public:
    QColor fill;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), fill); }
};

double contrast(const QColor &a, const QColor &b)
{
    return contrastRatio(relativeLuminance(*colorRGBComponents(a)), relativeLuminance(*colorRGBComponents(b)));
}

} // namespace

// The locked project's name on its capsule, in every accent and appearance: a name drawn in the
// accent reads on the capsule as it would on the panel.
class QuickEntryProjectPillInkTest : public QObject
{
    Q_OBJECT

private slots:
    void theProjectsNameReadsOnItsCapsule_data() { AccentThemeRows::add(); }

    void theProjectsNameReadsOnItsCapsule()
    {
        const Theme theme = AccentThemeRows::theme();
        PanelSurface surface;
        surface.fill = theme.windowBackground();
        applyThemeRoot(&surface, theme);
        auto *layout = new QVBoxLayout(&surface);
        layout->setContentsMargins(10, 10, 10, 10);
        auto *pill = new QuickEntryProjectPillView(&surface);
        // Letters with long strokes, and no dot: the only marks on the capsule are the name's.
        pill->setPill({QStringLiteral("HHHH IIII"), std::nullopt, QString()});
        layout->addWidget(pill);
        surface.resize(surface.sizeHint());
        surface.ensurePolished();
        layout->activate();

        // Three times as large, where the strokes cover whole pixels.
        constexpr int scale = 3;
        QImage image(pill->size() * scale, QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        image.fill(surface.fill);
        pill->render(&image);

        // The capsule's fill is the commonest colour in the pill's middle row band; the name's ink
        // is the pixel there farthest from it.
        QHash<QRgb, int> counts;
        const int middle = image.height() / 2;
        for (int y = middle - scale; y <= middle + scale; ++y)
            for (int x = 0; x < image.width(); ++x)
                ++counts[image.pixel(x, y)];
        counts.remove(QColor(surface.fill).rgb());
        QRgb capsule = 0;
        int most = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most) {
                most = it.value();
                capsule = it.key();
            }
        QVERIFY2(most > 0, "no capsule drawn");
        QColor ink;
        double best = 1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const double ratio = contrast(image.pixelColor(x, y), QColor(capsule));
                if (ratio > best) {
                    best = ratio;
                    ink = image.pixelColor(x, y);
                }
            }
        // Large text (semibold, 18) reads at 3:1.
        QVERIFY2(best >= 3.0, qPrintable(QStringLiteral("the name %1 on the capsule %2: %3:1 (on the panel %4:1)")
                                              .arg(ink.name(), QColor(capsule).name())
                                              .arg(best, 0, 'f', 2)
                                              .arg(contrast(ink, surface.fill), 0, 'f', 2)));
    }
};

TICKWELL_TEST(QuickEntryProjectPillInkTest)
#include "QuickEntryProjectPillInkTest.moc"
