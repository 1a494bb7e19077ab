/*
 * Exercises small window helpers on real widgets: zooming by double click, reporting screen width
 * and top inset, keeping a window's background and title, letting clicks through an overlay, and
 * choosing a scroll bar style. Each test builds its own window or scroll area and checks the
 * widget state or the signals a spy has recorded. Some effects are checked right after the call
 * and others after the event loop has run, and that difference is part of what the tests pin down.
 */
#include "TestRegistry.h"
#include "ui/theme/FutureDayBackground.h"
#include "ui/theme/NativeScrollbars.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemeStyle.h"
#include "ui/theme/WindowChrome.h"
#include "ui/theme/WindowDragRegion.h"
#include "ui/theme/WindowMetricsReader.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Presses `clicks` times in a row at one spot, as a user clicking fast.
void clickRepeatedly(QWidget *widget, int clicks)
{
    const QPoint spot(10, 10);
    for (int click = 1; click <= clicks; ++click) {
        QTest::mousePress(widget, Qt::LeftButton, {}, spot);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, spot);
        // The double-click event is sent by hand, once, after the second press and release. One
        // click therefore carries none, and three clicks carry one followed by a plain click.
        if (click == 2)
            QTest::mouseDClick(widget, Qt::LeftButton, {}, spot);
    }
}

} // namespace

// The window pieces as widgets: drag region, metrics reader, chrome, future-day background, scroll bars.
class WindowPiecesWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void dragRegionZoomsOnExactlyADoubleClick_data()
    {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<bool>("allowsZoom");
        QTest::addColumn<bool>("maximized");
        for (const bool zoom : {true, false}) {
            const char *suffix = zoom ? "zoom on" : "zoom off";
            QTest::addRow("1 click, %s", suffix) << 1 << zoom << false;
            // The expected state equals the zoom flag: a double click maximizes if zooming is
            // allowed and otherwise does nothing. The row with three clicks expects the same, so
            // the extra click must not toggle the window back.
            QTest::addRow("2 clicks, %s", suffix) << 2 << zoom << zoom;
            QTest::addRow("3 clicks, %s", suffix) << 3 << zoom << zoom;
        }
    }
    void dragRegionZoomsOnExactlyADoubleClick()
    {
        QFETCH(int, clicks);
        QFETCH(bool, allowsZoom);
        QFETCH(bool, maximized);
        QWidget window;
        auto *region = new WindowDragRegion(allowsZoom);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(region);
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        clickRepeatedly(region, clicks);
        // Read without waiting, so the region has to change the window state while it handles the
        // click.
        QCOMPARE(window.isMaximized(), maximized);
        // A second double click restores.
        if (maximized) {
            clickRepeatedly(region, 2);
            QVERIFY(!window.isMaximized());
        }
    }

    void metricsReaderReportsTheScreenWidthOnShow()
    {
        QWidget window;
        auto *content = new QWidget(&window);
        WindowMetricsReader reader(content);
        QSignalSpy widths(&reader, &WindowMetricsReader::visibleScreenWidthChanged);
        QSignalSpy insets(&reader, &WindowMetricsReader::topInsetChanged);
        // Not in a shown window: nothing measured, nothing reported.
        reader.measure();
        // Reports arrive through the event loop, so it has to run once here; without this the
        // count would be 0 even if a report were pending.
        QCoreApplication::processEvents();
        QCOMPARE(widths.size(), 0);

        // Showing the window must be enough to trigger a measurement, as measure() isn't called
        // again before the first report is expected.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(widths.size(), 1);
        const double width = window.screen()->availableGeometry().width();
        QCOMPARE(widths.at(0).at(0).toDouble(), width);
        QCOMPARE(reader.visibleScreenWidth(), width);
        // The same measure again reports nothing; the inset stays 0 under native decorations.
        reader.measure();
        QCoreApplication::processEvents();
        QCOMPARE(widths.size(), 1);
        QCOMPARE(insets.size(), 0);
        QCOMPARE(reader.topInset(), 0.0);

        // A report comes on a later pass of the event loop, never inside the measure.
        WindowMetricsReader later(content);
        // A new reader has no earlier value to compare with, so it reports the same width that the
        // first reader kept quiet about.
        QSignalSpy laterWidths(&later, &WindowMetricsReader::visibleScreenWidthChanged);
        later.measure();
        QCOMPARE(laterWidths.size(), 0);
        QTRY_COMPARE(laterWidths.size(), 1);
    }

    void chromeKeepsItsBackgroundAndTitle()
    {
        QWidget window;
        applyThemeRoot(&window, Theme::defaultTheme());
        WindowChrome::apply(&window, QColor(Qt::darkCyan), QStringLiteral("Projects"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Projects"));
        QCOMPARE(window.palette().color(QPalette::Window), QColor(Qt::darkCyan));
        // A new theme resets the root's palette; the given background stays.
        Theme dark = Theme::defaultTheme();
        dark.appearance = AppAppearance::dark;
        applyThemeRoot(&window, dark);
        QCOMPARE(window.palette().color(QPalette::Window), QColor(Qt::darkCyan));
        // No title leaves it; no colour gives the theme's window colour.
        WindowChrome::apply(&window, std::nullopt);
        QCOMPARE(window.windowTitle(), QStringLiteral("Projects"));
        // The fallback is the dark theme's colour, since that theme was applied last; the dark
        // cyan from the first apply() is dropped.
        QCOMPARE(window.palette().color(QPalette::Window), dark.windowBackground());
    }

    void futureDayBackgroundLetsClicksThrough()
    {
        QWidget window;
        auto *button = new QPushButton(QStringLiteral("Below"), &window);
        button->setGeometry(0, 0, 200, 100);
        auto *background = new FutureDayBackground(&window);
        background->setGeometry(0, 0, 200, 100);
        // Raised above the button, which it covers completely, so that a click in this area meets
        // the background first.
        background->raise();
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy clicks(button, &QPushButton::clicked);
        // Sent to the native window and not to the button, so that Qt itself picks the widget
        // under the point. A click aimed at the button would reach it whatever lies on top.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(100, 50));
        QCOMPARE(clicks.size(), 1);
        QVERIFY(background->accessibleName().isEmpty());
        QCOMPARE(background->focusPolicy(), Qt::NoFocus);
    }

    void scrollbarsFollowTheChoice()
    {
        // Declared before the area because setStyle() doesn't take ownership: the style has to
        // outlive the widget that uses it.
        ThemeStyle style;
        QScrollArea area;
        area.setStyle(&style);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto transient = [&area, &style] {
            return style.styleHint(QStyle::SH_ScrollBar_Transient, nullptr, area.verticalScrollBar());
        };
        QCOMPARE(transient(), 0);

        // With false as the last argument the horizontal policy stays AlwaysOn as set above, while
        // the vertical bar is switched off. The call below leaves that argument out and the
        // horizontal policy becomes AsNeeded.
        NativeScrollbars::apply(&area, ScrollerStyle::overlay, false);
        QVERIFY(transient());
        QCOMPARE(area.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(area.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

        NativeScrollbars::apply(&area, ScrollerStyle::legacy);
        QVERIFY(!transient());
        QCOMPARE(area.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(area.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

        // Set back when changed from elsewhere and the style changes.
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        ThemeStyle another;
        // Setting a style sends the area a style change event at once, so the policy can be
        // compared without running the event loop.
        area.setStyle(&another);
        QCOMPARE(area.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        // The second style is destroyed before the area, so the area has to go back to the first
        // one before the test ends.
        area.setStyle(&style);
    }
};

TICKWELL_TEST(WindowPiecesWidgetTest)
#include "WindowPiecesWidgetTest.moc"
