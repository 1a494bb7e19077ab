/*
 * Exercises small rule objects for window behaviour by calling them directly, without showing a
 * window. Table-driven checks come in pairs: the _data slot fills rows, and Qt Test runs the slot
 * of the same name once per row, which reads its columns with QFETCH. The gesture and metrics
 * checks instead drive one object through a sequence, so each expected answer depends on the calls
 * before it and the lines cannot be reordered freely.
 */
#include "TestRegistry.h"
#include "theme/FutureDayHatch.h"
#include "theme/GlassTabBarRules.h"
#include "theme/NativeScrollbarChoice.h"
#include "theme/SemanticColors.h"
#include "theme/WindowChromeMetrics.h"
#include "theme/WindowDragGesture.h"

#include <QTest>

// Test columns pass through Qt's meta-type system, so types such as ScrollerStyle and
// std::optional<bool> are declared here, at global scope and ahead of their use in addColumn and
// QFETCH.
Q_DECLARE_METATYPE(WindowDragGesture::Action)
Q_DECLARE_METATYPE(ScrollerStyle)
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(Qt::ScrollBarPolicy)

// The rules of the window pieces: drag gestures, metrics reports, the tab bar, scroll bars, hatching.
class WindowPiecesTest : public QObject
{
    Q_OBJECT

private slots:
    void clicks_data()
    {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<bool>("allowsZoom");
        QTest::addColumn<int>("zooms");
        for (const bool zoom : {true, false}) {
            const char *suffix = zoom ? "zoom on" : "zoom off";
            QTest::addRow("1 click, %s", suffix) << 1 << zoom << 0;
            QTest::addRow("2 clicks, %s", suffix) << 2 << zoom << (zoom ? 1 : 0);
            // The expected number is a total over the whole sequence, so a third click leaves it
            // at 1: it must not toggle the zoom a second time.
            QTest::addRow("3 clicks, %s", suffix) << 3 << zoom << (zoom ? 1 : 0);
        }
    }
    void clicks()
    {
        QFETCH(int, clicks);
        QFETCH(bool, allowsZoom);
        QFETCH(int, zooms);
        using Action = WindowDragGesture::Action;
        WindowDragGesture gesture(allowsZoom);
        int zoomed = 0;
        // Qt reports the second press of a double click as a double click and a third as a press.
        for (int click = 1; click <= clicks; ++click) {
            // Three clicks run as press, doubleClick, press, and only the middle one may return
            // toggleZoom.
            const Action action = click == 2 ? gesture.doubleClick({10, 10}) : gesture.press({10, 10});
            // Pressing alone never starts a move; that answer belongs to move().
            QVERIFY(action != Action::startMove);
            zoomed += action == Action::toggleZoom ? 1 : 0;
            gesture.release();
        }
        QCOMPARE(zoomed, zooms);
    }

    void dragStartsOnceAfterTheDragDistance()
    {
        using Action = WindowDragGesture::Action;
        WindowDragGesture gesture;
        // Without a press there is no point to measure from, so even a far position gives none.
        QCOMPARE(gesture.move({50, 50}, 10), Action::none);
        gesture.press({10, 10});
        // The distance is the sum of both axes: 4 + 4 = 8 stays below 10, while 5 + 5 = 10 on the
        // next line reaches it. The limit itself counts.
        QCOMPARE(gesture.move({14, 14}, 10), Action::none);
        QCOMPARE(gesture.move({15, 15}, 10), Action::startMove);
        // One press yields one startMove; later moves stay silent until another press arms the
        // gesture.
        QCOMPARE(gesture.move({40, 40}, 10), Action::none);
        gesture.press({10, 10});
        gesture.release();
        QCOMPARE(gesture.move({40, 40}, 10), Action::none);
        // A zooming double click arms no move; without zoom it is a press.
        QCOMPARE(gesture.doubleClick({10, 10}), Action::toggleZoom);
        QCOMPARE(gesture.move({40, 40}, 10), Action::none);
        // The setting changes on the same object: the next double click returns none but arms a
        // move, which (40, 40) then starts.
        gesture.setAllowsZoom(false);
        QCOMPARE(gesture.doubleClick({10, 10}), Action::none);
        QCOMPARE(gesture.move({40, 40}, 10), Action::startMove);
    }

    // Measuring and reporting keep separate state. A measure call answers whether the value
    // differs from the last one measured, and a report call answers whether the published value
    // changed.
    void metricsReports()
    {
        WindowChromeMetrics metrics;
        // The first measurement counts as new even when it is 0; repeating it does not.
        QVERIFY(metrics.measureTopInset(0));
        QVERIFY(!metrics.measureTopInset(0));
        QVERIFY(metrics.measureTopInset(0.4));
        // A change of 0.4 is measured but held back from the published inset, which stays 0. At
        // 0.5 the change is large enough to be taken.
        QVERIFY(!metrics.reportTopInset(0.4));
        QCOMPARE(metrics.topInset(), 0.0);
        QVERIFY(metrics.reportTopInset(0.5));
        QCOMPARE(metrics.topInset(), 0.5);
        QVERIFY(metrics.measureScreenWidth(1920));
        QVERIFY(!metrics.measureScreenWidth(1920));
        QVERIFY(metrics.reportScreenWidth(1920));
        // The width has no such half-unit threshold: a difference of 0.25 is published.
        QVERIFY(metrics.reportScreenWidth(1919.75));
        QCOMPARE(metrics.visibleScreenWidth(), 1919.75);
        QVERIFY(!metrics.reportScreenWidth(1919.75));
    }

    void tabSizes()
    {
        using namespace GlassTabBarRules;
        const QSizeF narrow = tabSize({12, 15});
        // A title 12 wide falls under the minimum, so the minimum wins; the 140 wide one below
        // grows by the padding on both sides instead.
        QCOMPARE(narrow.width(), minimumTabWidth);
        QCOMPARE(narrow.height(), symbolFrameHeight + symbolTitleSpacing + 15 + 2 * tabVerticalPadding);
        QCOMPARE(tabSize({140, 15}).width(), 140 + 2 * tabHorizontalPadding);
    }

    void indicator()
    {
        using namespace GlassTabBarRules;
        const QList<GlassTabBarItem> tabs{{QStringLiteral("general"), QStringLiteral("General"), {}},
                                          {QStringLiteral("data"), QStringLiteral("Data"), {}}};
        QCOMPARE(indicatorIndex(tabs, QStringLiteral("data")), 1);
        // An unknown id gives no index rather than falling back to the first tab.
        QCOMPARE(indicatorIndex(tabs, QStringLiteral("stats")), std::nullopt);
        QCOMPARE(indicatorIndex({}, QStringLiteral("general")), std::nullopt);
        // Sliding needs the first flag true and the other two false; each line below flips one
        // flag from this case.
        QVERIFY(indicatorSlides(true, false, false));
        QVERIFY(!indicatorSlides(false, false, false));
        QVERIFY(!indicatorSlides(true, true, false));
        QVERIFY(!indicatorSlides(true, false, true));

        Theme theme = Theme::defaultTheme();
        theme.glassEffectsEnabled = false;
        QCOMPARE(indicatorFill(theme, ColorScheme::dark), SemanticColors::of(ColorScheme::dark).controlBackground);
        theme.glassEffectsEnabled = true;
        // Only the translucency is fixed here, whereas without glass the fill must equal the
        // control background exactly.
        QVERIFY(indicatorFill(theme, ColorScheme::dark).alphaF() < 1);
    }

    void scrollbarPolicies_data()
    {
        QTest::addColumn<ScrollerStyle>("style");
        QTest::addColumn<std::optional<bool>>("showsVertical");
        QTest::addColumn<Qt::ScrollBarPolicy>("horizontal");
        QTest::addColumn<Qt::ScrollBarPolicy>("vertical");
        const auto on = Qt::ScrollBarAlwaysOn;
        const auto needed = Qt::ScrollBarAsNeeded;
        const auto off = Qt::ScrollBarAlwaysOff;
        // Starting from bars shown always.
        QTest::newRow("overlay leaves the policies") << ScrollerStyle::overlay << std::optional<bool>() << on << on;
        QTest::newRow("overlay, no vertical bar") << ScrollerStyle::overlay << std::optional(false) << on << off;
        // Asking for the vertical bar gives "as needed", so it replaces the starting "always on"
        // instead of keeping it.
        QTest::newRow("overlay, vertical bar") << ScrollerStyle::overlay << std::optional(true) << on << needed;
        QTest::newRow("legacy hides bars not needed")
            << ScrollerStyle::legacy << std::optional<bool>() << needed << needed;
        // The explicit false outranks the legacy style's "as needed", and only for the vertical
        // bar.
        QTest::newRow("legacy, no vertical bar") << ScrollerStyle::legacy << std::optional(false) << needed << off;
    }
    void scrollbarPolicies()
    {
        QFETCH(ScrollerStyle, style);
        QFETCH(std::optional<bool>, showsVertical);
        QFETCH(Qt::ScrollBarPolicy, horizontal);
        QFETCH(Qt::ScrollBarPolicy, vertical);
        const NativeScrollbarChoice choice{style, showsVertical};
        const NativeScrollbarChoice::Policies always{Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOn};
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(choice.policies(always), (NativeScrollbarChoice::Policies{horizontal, vertical}));
    }

    void hatch_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QList<double>>("starts");
        // Starts run from minus the height in steps of 14 up to and including the width: -14, 0,
        // 14.
        QTest::newRow("14 × 14") << QSizeF(14, 14) << QList<double>{-14, 0, 14};
        QTest::newRow("zero height: only the wash") << QSizeF(100, 0) << QList<double>{};
        QTest::newRow("zero width still hatched") << QSizeF(0, 30) << QList<double>{-30, -16, -2};
        // The next start would be 28, just beyond 27.9, so the list ends at 14.
        QTest::newRow("an edge just missed") << QSizeF(27.9, 14) << QList<double>{-14, 0, 14};
    }
    void hatch()
    {
        QFETCH(QSizeF, size);
        QFETCH(QList<double>, starts);
        const QList<QLineF> lines = FutureDayHatch::lines(size);
        // Compared first, because a mismatch returns here before the loop indexes past the end of
        // starts.
        QCOMPARE(lines.size(), starts.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            QCOMPARE(lines.at(i), QLineF(starts.at(i), size.height(), starts.at(i) + size.height(), 0));
    }

    void wideHatchAccumulatesNoRounding()
    {
        // Starts go from -0.1 at index 0 to 139999.9 at index 10000. The next, 140013.9, lies
        // beyond the width, hence 10001 lines.
        const QList<QLineF> lines = FutureDayHatch::lines(QSizeF(14 * 10000, 0.1));
        QCOMPARE(lines.last().x1(), -0.1 + 14.0 * 10000);
        QCOMPARE(lines.size(), 10001);
    }
};

TICKWELL_TEST(WindowPiecesTest)
#include "WindowPiecesTest.moc"
