#include "AccentThemeRows.h"
#include "FocusRingPixels.h"
#include "InkPixels.h"
#include "TestRegistry.h"
#include "prefs/ThemeAccent.h"
#include "text/ColorHelpers.h"
#include "ui/week/WeekTimelinePainter.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(Theme)

namespace {

enum class Shape { entry, placeholder };

const QRectF shapeRect(20, 20, 160, 60);

QImage painted(Shape shape, const Theme &theme, bool focused)
{
    QImage image(200, 100, QImage::Format_ARGB32);
    const QColor backdrop = theme.scheme() == ColorScheme::dark ? QColor(30, 30, 30) : QColor(Qt::white);
    image.fill(backdrop);
    QPainter painter(&image);
    if (shape == Shape::entry) {
        WeekTimelineBlockModel block;
        block.title = QStringLiteral("Website");
        WeekTimelinePainter::paintBlock(painter, shapeRect, block, theme, backdrop, focused);
    } else {
        WeekTimelinePainter::paintPlaceholder(painter, shapeRect, QStringLiteral("09:00 – 10:00"), theme, backdrop,
                                              focused);
    }
    return image;
}

} // namespace

Q_DECLARE_METATYPE(Shape)

// The week timeline's focus rings are drawn in the readable accent, as every other focus ring: a
// dark accent on the dark theme would hide the keyboard's place.
class WeekTimelinePainterTest : public QObject
{
    Q_OBJECT

private slots:
    void focusRingsUseTheReadableAccent_data()
    {
        QTest::addColumn<Shape>("shape");
        QTest::addColumn<Theme>("theme");
        for (const auto &[name, theme] : FocusRingPixels::themesWhereTheAccentFallsBack()) {
            QTest::addRow("entry, %s", name.constData()) << Shape::entry << theme;
            QTest::addRow("placeholder, %s", name.constData()) << Shape::placeholder << theme;
        }
    }

    void focusRingsUseTheReadableAccent()
    {
        QFETCH(Shape, shape);
        QFETCH(Theme, theme);
        const QImage plain = painted(shape, theme, false);
        const QImage focused = painted(shape, theme, true);
        // Halfway down the ring's pixel column, clear of corners and texts: the block's edge, or
        // just inside the placeholder's dashed border.
        const QPoint edge(int(shapeRect.left()) + (shape == Shape::placeholder ? 1 : 0), int(shapeRect.center().y()));
        const QColor under = plain.pixelColor(edge);
        const QColor seen = focused.pixelColor(edge);
        // Rounded rings are chosen for the pixels their corners share.
        const QColor readable =
            FocusRingPixels::ringOver(under, theme.readableAccent(theme.scheme()), FocusRing::roundCoverage);
        const QColor accent = FocusRingPixels::ringOver(under, theme.accent, FocusRing::roundCoverage);
        QVERIFY2(FocusRingPixels::distance(seen, readable) <= 3,
                 qPrintable(QStringLiteral("%1, readable ring %2, plain accent ring %3")
                                .arg(seen.name(), readable.name(), accent.name())));
    }

    // A block that starts on the hour lies on the column's hour line, which shows through its
    // fill: its ring stands out there as along its other edges, in every accent and appearance.
    void ringStandsOutOnTheHour_data() { AccentThemeRows::add(); }
    void ringStandsOutOnTheHour()
    {
        const Theme theme = AccentThemeRows::theme();
        const QColor backdrop = theme.windowBackground();
        WeekTimelineBlockModel block;
        block.title = QStringLiteral("Internal Tools");
        block.durationText = QStringLiteral("1:10");
        for (const ThemeAccent project :
             {ThemeAccent::green, ThemeAccent::mint, ThemeAccent::blue, ThemeAccent::pink}) {
            block.projectColor = color(project);
            const auto paint = [&](bool focused) {
                QImage image(200, 100, QImage::Format_RGB32);
                image.fill(backdrop);
                QPainter painter(&image);
                painter.setPen(QPen(WeekTimelinePainter::hourLineColor(theme), 1));
                painter.drawLine(QPointF(0, shapeRect.top() + 0.5), QPointF(image.width(), shapeRect.top() + 0.5));
                WeekTimelinePainter::paintBlock(painter, shapeRect, block, theme, backdrop, focused);
                return image;
            };
            const QString problem = FocusRingPixels::ringProblem(paint(false), paint(true));
            QVERIFY2(problem.isEmpty(), qPrintable(color(project).name() + QStringLiteral(": ") + problem));
        }
    }

    // The block drawn while the user drags out a new entry lets the window show through its accent:
    // its time and title read as text on what the user sees, in every accent and appearance.
    void draftTextReadsOnItsFill_data() { AccentThemeRows::add(); }
    void draftTextReadsOnItsFill()
    {
        const Theme theme = AccentThemeRows::theme();
        // Three times as large, where the strokes cover whole pixels.
        constexpr int scale = 3;
        QImage image(QSize(200, 100) * scale, QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        image.fill(theme.windowBackground());
        {
            QPainter painter(&image);
            WeekTimelinePainter::paintDraft(painter, shapeRect, QStringLiteral("09:00 – 10:15"),
                                            QStringLiteral("Internal Tools"), theme);
        }
        const QColor fill = composited(withOpacity(theme.accent, 0.9), theme.windowBackground());
        const QList<InkPixels::Finding> marks =
            InkPixels::unreadable(image, QRect(QPoint(), image.size()), fill, 4 * scale,
                                  [](const QRect &) { return std::numeric_limits<double>::infinity(); });
        QVERIFY2(marks.size() >= 2, "no text found on the accent over the window");
        QStringList problems;
        for (InkPixels::Finding mark : marks) {
            mark.minimum = InkPixels::textContrast;
            if (mark.contrast < mark.minimum)
                problems << QStringLiteral("at %1,%2: %3")
                                .arg(mark.where.x() / scale)
                                .arg(mark.where.y() / scale)
                                .arg(mark.describe());
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }
};

TICKWELL_TEST(WeekTimelinePainterTest)
#include "WeekTimelinePainterTest.moc"
