#include "AccentThemeRows.h"
#include "FocusRingPixels.h"
#include "InkPixels.h"
#include "RecordingEntryEditorHost.h"
#include "TestRegistry.h"
#include "WeekScene.h"
#include "prefs/ThemeAccent.h"
#include "text/ColorHelpers.h"
#include "theme/KeyboardFocusVisibility.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"
#include "ui/week/WeekColumnResizeHandle.h"
#include "ui/week/WeekContentView.h"
#include "ui/week/WeekGridView.h"
#include "ui/week/WeekStripDayButton.h"
#include "ui/week/WeekStripView.h"
#include "week/WeekGridGeometry.h"
#include "week/WeekStripColors.h"

#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <limits>

namespace {

// Marks are judged three times as large, where their strokes cover whole pixels.
constexpr int scale = 3;
// The accent's surfaces are at least this many pixels across at 1×.
constexpr int surfaceSide = 4;

// The row's theme with its header bands filled with the accent.
Theme rowTheme()
{
    Theme theme = AccentThemeRows::theme();
    theme.accentHeader = true;
    return theme;
}

// `area` of the window (all of it when empty) as the window draws it at `pictureScale`.
QImage picture(QWidget &window, int pictureScale, const QRect &area = {})
{
    const QRect source = area.isEmpty() ? window.rect() : area;
    QImage image(source.size() * pictureScale, QImage::Format_RGB32);
    image.setDevicePixelRatio(pictureScale);
    image.fill(Qt::black);
    window.render(&image, QPoint(), QRegion(source));
    return image;
}

// Each mark drawn on the accent within `area` (the window's points) that does not read there;
// `minimum` asks by a mark's place in points. Fails the test when nothing is drawn on the accent
// there at all, which would make the check empty.
QStringList unreadableMarks(QWidget &window, const QRect &area, const Theme &theme,
                            const std::function<double(QPointF)> &minimum)
{
    // A little around the area, so that marks at its edge are not cut off by the picture's.
    constexpr int margin = 2;
    const QRect source = area.adjusted(-margin, -margin, margin, margin).intersected(window.rect());
    const QImage image = picture(window, scale, source);
    const QRect within((area.topLeft() - source.topLeft()) * scale, area.size() * scale);
    // Every mark, each then held to its own minimum.
    const QList<InkPixels::Finding> marks =
        InkPixels::unreadable(image, within, theme.accent, surfaceSide * scale,
                              [](const QRect &) { return std::numeric_limits<double>::infinity(); });
    if (marks.size() < 2)
        return {QStringLiteral("only %1 mark(s) found on the accent").arg(marks.size())};
    QStringList problems;
    for (InkPixels::Finding mark : marks) {
        const QPointF at = QPointF(source.topLeft()) + QPointF(mark.where.topLeft()) / scale;
        mark.minimum = minimum(QPointF(source.topLeft()) + QPointF(mark.where.center()) / scale);
        if (mark.contrast < mark.minimum)
            problems << QStringLiteral("at %1,%2: %3").arg(at.x()).arg(at.y()).arg(mark.describe());
    }
    return problems;
}

// The week of Monday 2 to Friday 6 March (today the 4th) in a themed window.
struct HeaderWindow : WeekScene {
    RecordingEntryEditorHost host;
    QWidget window;
    WeekContentView *view = new WeekContentView(f.model, layout, host);

    explicit HeaderWindow(const Theme &theme)
    {
        (new QVBoxLayout(&window))->addWidget(view);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        applyThemeRoot(&window, theme);
        window.resize(620, 700);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        view->model().rebuildNow();
        QApplication::processEvents();
    }
    WeekGridView *grid() const { return view->grid(); }
    QRect inWindow(const QWidget *widget) const { return QRect(widget->mapTo(&window, QPoint()), widget->size()); }
    QRect header() const
    {
        return QRect(grid()->mapTo(&window, QPoint()), QSize(grid()->width(), int(WeekGridGeometry::headerHeight)));
    }
};

} // namespace

// What is drawn on a header band filled with the accent, the week's and the strip's, reads there
// in every accent and appearance: text at 4.5:1 and symbols at 3:1, measured on the pixels; a
// ring crossing the band and the window below stands out from each at 3:1.
class AccentHeaderInkTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { KeyboardFocusVisibility::shared().setVisible(false); }
    void cleanup() { KeyboardFocusVisibility::shared().setVisible(false); }

    // Day titles with "Today", each day's + symbol, and a divider's ring, which runs over the
    // header band and down the grid: each part of it on its own surface.
    void weekHeaderReads_data() { AccentThemeRows::add(); }
    void weekHeaderReads()
    {
        const Theme theme = rowTheme();
        HeaderWindow w(theme);
        // The + buttons: the grid's only buttons on the header band.
        QList<QRect> adds;
        for (const ThemedButton *button : w.grid()->findChildren<ThemedButton *>()) {
            if (w.header().contains(w.inWindow(button)))
                adds.append(w.inWindow(button));
        }
        QCOMPARE(adds.size(), 5);
        QStringList problems = unreadableMarks(w.window, w.header(), theme, [&](QPointF at) {
            for (const QRect &add : std::as_const(adds)) {
                if (QRectF(add).contains(at))
                    return InkPixels::symbolContrast;
            }
            return InkPixels::textContrast;
        });

        const QList<WeekColumnResizeHandle *> handles = w.grid()->handles();
        QVERIFY(handles.size() > 1);
        WeekColumnResizeHandle *handle = handles[1];
        handle->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(handle->hasFocus());
        const QRect place = w.inWindow(handle).adjusted(-2, 0, 2, 0);
        const int band = w.header().bottom() + 1;
        const QRect parts[] = {place.adjusted(0, 0, 0, band - place.bottom() - 1),
                               place.adjusted(0, band - place.top(), 0, 0)};
        const char *names[] = {"ring over the header", "ring below the header"};
        for (int i = 0; i < 2; ++i) {
            const QImage plain = picture(w.window, 1, parts[i]);
            KeyboardFocusVisibility::shared().setVisible(true);
            const QImage ringed = picture(w.window, 1, parts[i]);
            KeyboardFocusVisibility::shared().setVisible(false);
            if (const QString problem = FocusRingPixels::ringProblem(plain, ringed); !problem.isEmpty())
                problems << QStringLiteral("%1: %2").arg(QLatin1String(names[i]), problem);
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    // A divider the pointer rests on shows a bar of the accent, half covering: over the header band
    // filled with the accent it is the accent still, never a stripe of another hue.
    void aHoveredDividerOverTheHeaderIsOfTheAccent_data() { AccentThemeRows::add(); }
    void aHoveredDividerOverTheHeaderIsOfTheAccent()
    {
        const Theme theme = rowTheme();
        HeaderWindow w(theme);
        const QList<WeekColumnResizeHandle *> handles = w.grid()->handles();
        QVERIFY(handles.size() > 1);
        WeekColumnResizeHandle *handle = handles[1];
        QEnterEvent enter(QPointF(handle->width() / 2.0, 2), QPointF(), QPointF());
        QApplication::sendEvent(handle, &enter);
        const QRect place = w.inWindow(handle);
        const QImage image = picture(w.window, 1, place);
        const QColor accent = theme.accent.toRgb();
        const QPoint bar(place.width() / 2, int(WeekGridGeometry::headerHeight) / 2 - (place.top() - w.header().top()));
        QVERIFY(image.rect().contains(bar));
        const QColor seen = image.pixelColor(bar);
        const int apart = std::max({std::abs(seen.red() - accent.red()), std::abs(seen.green() - accent.green()),
                                    std::abs(seen.blue() - accent.blue())});
        QVERIFY2(apart <= 3, qPrintable(QStringLiteral("the bar is %1 on the accent %2").arg(seen.name(), accent.name())));
    }

    // The scrolling days take the focus by Tab, for moving through the week by keyboard: their
    // ring shows, over the header band and along the grid, each part standing out from its own.
    void scrollingDaysShowTheirFocus_data() { AccentThemeRows::add(); }
    void scrollingDaysShowTheirFocus()
    {
        HeaderWindow w(rowTheme());
        QScrollArea *days = w.view->scrollArea();
        w.view->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(w.view->hasFocus());
        KeyboardFocusVisibility::shared().setVisible(true);
        const QRect place = w.inWindow(days);
        const QImage unfocused = picture(w.window, 1, place);
        days->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(days->hasFocus());
        const QImage focused = picture(w.window, 1, place);
        const QString problem = FocusRingPixels::ringProblem(unfocused, focused);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // Weekdays, day numbers and totals on the strip filled with the accent.
    void accentStripReads_data() { AccentThemeRows::add(); }
    void accentStripReads()
    {
        const Theme theme = rowTheme();
        WeekScene scene;
        scene.model().prefs().setAccentHeader(true);
        scene.model().prefs().setAccentWeekStrip(true);
        QWidget window;
        auto *strip = new WeekStripView(scene.model());
        (new QVBoxLayout(&window))->addWidget(strip);
        applyThemeRoot(&window, theme);
        window.resize(520, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList problems = unreadableMarks(window, QRect(strip->mapTo(&window, QPoint()), strip->size()),
                                                     theme, [](QPointF) { return InkPixels::textContrast; });
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    // The day numbers on the accent strip sit in circles tinted with the ink over the accent:
    // today's (not selected) and the other days'. Each number reads on its own circle.
    void accentStripDayNumbersReadOnTheirCircles_data() { AccentThemeRows::add(); }
    void accentStripDayNumbersReadOnTheirCircles()
    {
        const Theme theme = rowTheme();
        WeekScene scene;
        scene.model().prefs().setAccentHeader(true);
        scene.model().prefs().setAccentWeekStrip(true);
        QWidget window;
        auto *strip = new WeekStripView(scene.model());
        (new QVBoxLayout(&window))->addWidget(strip);
        applyThemeRoot(&window, theme);
        window.resize(520, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Monday selected, so that today (Wednesday) shows as today.
        const QList<WeekStripDayButton *> days = strip->findChildren<WeekStripDayButton *>();
        QVERIFY(days.size() > 2);
        WeekStripDayButton *monday =
            *std::min_element(days.begin(), days.end(), [](auto *a, auto *b) { return a->day().date < b->day().date; });
        QTest::mouseClick(monday, Qt::LeftButton);
        QTRY_VERIFY(monday->day().isSelected);
        QTRY_VERIFY(
            std::any_of(days.begin(), days.end(), [](auto *d) { return d->day().isToday && !d->day().isSelected; }));
        QApplication::processEvents();

        const QRect area(strip->mapTo(&window, QPoint()), strip->size());
        const QImage image = picture(window, scale, area);
        const QRect within(QPoint(), image.size());
        QStringList problems;
        for (const bool today : {false, true}) {
            const WeekStripColors colors = WeekStripColors::of(true, false, today);
            const QColor circle = composited(WeekStripColors::resolve(colors.circleFallbackTint, theme, theme.scheme()),
                                             QColor(theme.accent.rgb()));
            // Every mark on such a circle, each then held to the contrast of text.
            const QList<InkPixels::Finding> marks =
                InkPixels::unreadable(image, within, circle, surfaceSide * scale,
                                      [](const QRect &) { return std::numeric_limits<double>::infinity(); });
            if (marks.isEmpty())
                problems << QStringLiteral("no number found on %1 circle")
                                .arg(QLatin1String(today ? "today's" : "another day's"));
            for (InkPixels::Finding mark : marks) {
                mark.minimum = InkPixels::textContrast;
                if (mark.contrast >= mark.minimum)
                    continue;
                problems << QStringLiteral("%1 day's number at %2,%3: %4")
                                .arg(today ? QStringLiteral("today") : QStringLiteral("another"))
                                .arg(mark.where.x() / scale)
                                .arg(mark.where.y() / scale)
                                .arg(mark.describe());
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    // The day circles on the accent strip, veiled so that their numbers read, still show on it,
    // and today's more than the other days'.
    void accentStripDayCirclesShow_data() { AccentThemeRows::add(); }
    void accentStripDayCirclesShow()
    {
        const Theme theme = rowTheme();
        const QColor accent(theme.accent.rgb());
        const auto standsOut = [&](bool today) {
            const WeekStripColors::Color tint = WeekStripColors::of(true, false, today).circleFallbackTint;
            const QColor circle = composited(WeekStripColors::resolve(tint, theme, theme.scheme()), accent);
            return contrastRatio(relativeLuminance(*colorRGBComponents(circle)),
                                 relativeLuminance(*colorRGBComponents(accent)));
        };
        // The least difference of lightness that shows a filled circle of this size.
        constexpr double visible = 1.1;
        const double other = standsOut(false);
        const double today = standsOut(true);
        const QString seen = QStringLiteral("today's circle %1:1, another day's %2:1").arg(today).arg(other);
        QVERIFY2(other >= visible && today >= visible, qPrintable(seen));
        QVERIFY2(today > other, qPrintable(seen));
    }
};

TICKWELL_TEST(AccentHeaderInkTest)
#include "AccentHeaderInkTest.moc"
