/*
 * Checks the application's message boxes: what About says, where it opens, that it opens once and
 * goes away when closed, and that alerts take on the theme of their parent window. The make
 * functions return a box the test owns and can inspect directly. showAbout returns nothing to the
 * tests, so they search the top-level widgets for a visible one named "aboutDialog". Such a box
 * deletes itself after closing, which the tests follow through a QPointer that turns null.
 */
#include "TestRegistry.h"
#include "TitleRoom.h"
#include "prefs/BundleInfo.h"
#include "ui/settings/DataSettingsAlerts.h"
#include "ui/shell/ShellAlerts.h"
#include "ui/theme/ThemeRoot.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <functional>

using AlertMaker = std::function<std::unique_ptr<QMessageBox>(QWidget *)>;
// Lets the function type serve as a test data column, which addColumn and QFETCH handle by its
// metatype. The macro has to stand outside all namespaces.
Q_DECLARE_METATYPE(AlertMaker)

class ShellAlertsTest : public QObject
{
    Q_OBJECT

private slots:
    // A link only to a website the build names.
    void aboutTellsNameVersionAndWebsite_data()
    {
        QTest::addColumn<QString>("website");
        QTest::addColumn<QString>("link");
        QTest::newRow("a website") << "https://releases.example/tickwell" << "https://releases.example/tickwell";
        QTest::newRow("none") << "" << "";
        // Here the build does name a website, but no link is expected, as the address is not a web
        // one.
        QTest::newRow("not a web address") << "ftp://releases.example" << "";
    }
    void aboutTellsNameVersionAndWebsite()
    {
        QFETCH(QString, website);
        QFETCH(QString, link);
        BundleInfo bundle = BundleInfo::main();
        // The empty string of the "none" row becomes an absent value, the state of a build that
        // names no website.
        bundle.websiteURL = website.isEmpty() ? std::nullopt : std::optional(website);
        const auto about = ShellAlerts::makeAbout(nullptr, bundle);
        QCOMPARE(about->windowTitle(), QStringLiteral("About Tickwell"));
        QVERIFY(about->text().contains(QStringLiteral("<b>Tickwell</b>")));
        // The box shows rich text, so the version has to appear in its escaped form.
        QVERIFY(about->text().contains(appVersionDescription(bundle).toHtmlEscaped()));
        QCOMPARE(about->text().contains(QStringLiteral("href=")), !link.isEmpty());
        if (link.isEmpty())
            return;
        QVERIFY(about->text().contains(QStringLiteral("href=\"%1\"").arg(link)));
        // The link opens in the browser rather than doing nothing.
        const auto labels = about->findChildren<QLabel *>();
        // QMessageBox shows its text in a label of its own; the one with the same text is found,
        // and that label decides whether a click reaches the browser.
        QVERIFY(std::any_of(labels.begin(), labels.end(), [&](QLabel *label) {
            return label->text() == about->text() && label->openExternalLinks();
        }));
    }

    // Shown as it opens: the application's icon beside the name, and room in a window manager's title
    // bar for "About Tickwell" beside the bar's buttons (Qt alone leaves the title 50 px).
    void aboutShowsTheIconAndRoomForItsTitle()
    {
        const auto about = ShellAlerts::makeAbout(nullptr);
        about->show();
        QVERIFY(!about->iconPixmap().isNull());
        // Compared in device-independent units, like the widget's height: a 128 px pixmap at a
        // scale of 2 takes up 64.
        QVERIFY(about->height() >= about->iconPixmap().deviceIndependentSize().height());
        // An empty result means there is enough room; otherwise the text describes the problem and
        // becomes the failure message.
        const QString room = titleRoomProblem(*about);
        QVERIFY2(room.isEmpty(), qPrintable(room));
    }

    void aboutOpensOnceAndEscapeClosesIt()
    {
        ShellAlerts::showAbout(nullptr);
        ShellAlerts::showAbout(nullptr);
        QList<QMessageBox *> open;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("aboutDialog") && widget->isVisible())
                open << qobject_cast<QMessageBox *>(widget);
        QCOMPARE(open.size(), 1);
        QVERIFY(!open.first()->isModal());
        // Turns null once the box is deleted. That may happen after the key press has returned,
        // hence the waiting check below.
        QPointer<QMessageBox> about = open.first();
        QTest::keyClick(about, Qt::Key_Escape);
        QTRY_VERIFY(!about);
    }

    // The tray's menu opens About whether or not the main window shows: over that window when it
    // shows, else in the middle of the screen, as a window of its own, not where the hidden one was.
    void aboutShowsOverItsWindowOnlyWhileThatShows_data()
    {
        QTest::addColumn<bool>("windowShown");
        QTest::newRow("the main window shown") << true;
        QTest::newRow("the main window closed to the tray") << false;
    }
    void aboutShowsOverItsWindowOnlyWhileThatShows()
    {
        QFETCH(bool, windowShown);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget main;
        // Placed near the corner so that the two expected centres lie far apart: on a free area of
        // 1920 by 1080, about (250, 160) for the window against (960, 540) for the screen.
        main.setGeometry(QRect(area.topLeft() + QPoint(150, 10), QSize(200, 300)));
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // Shown first and hidden afterwards, so the window has a real former position that About
        // must not use.
        if (!windowShown)
            main.hide();
        ShellAlerts::showAbout(&main);
        QPointer<QMessageBox> about;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("aboutDialog") && widget->isVisible())
                about = qobject_cast<QMessageBox *>(widget);
        QVERIFY(about);
        QVERIFY(QTest::qWaitForWindowExposed(about));
        const QPoint centre = windowShown ? main.frameGeometry().center() : area.center();
        // Measured anew at each call, since the window manager may still be moving the box. The
        // allowed sum of 2 covers rounding, such as one pixel off in both directions.
        const auto offCentre = [&] { return (about->frameGeometry().center() - centre).manhattanLength(); };
        QTRY_VERIFY2(offCentre() <= 2, qPrintable(QStringLiteral("About at %1,%2, its centre wanted at %3,%4")
                                                      .arg(about->frameGeometry().center().x())
                                                      .arg(about->frameGeometry().center().y())
                                                      .arg(centre.x())
                                                      .arg(centre.y())));
        // Waits until the box is gone, so that the next row's search cannot find this one and
        // showAbout starts afresh.
        about->close();
        QTRY_VERIFY(!about);
    }

    void alertsWearTheThemeOfTheirWindow_data()
    {
        QTest::addColumn<AlertMaker>("make");
        // Lambdas bring makers with extra or default arguments to the one signature that takes
        // just a parent; makeClearConfirmation fits as it is.
        QTest::newRow("erase all") << AlertMaker(
            [](QWidget *parent) { return ShellAlerts::makeEraseAlert(ShellAlerts::EraseStep::first, parent); });
        QTest::newRow("about") << AlertMaker([](QWidget *parent) { return ShellAlerts::makeAbout(parent); });
        QTest::newRow("clear data") << AlertMaker(&DataSettingsAlerts::makeClearConfirmation);
        QTest::newRow("restore complete") << AlertMaker(
            [](QWidget *parent) { return DataSettingsAlerts::makeRestoreComplete(QStringLiteral("3 entries"), parent); });
    }

    // Qt hands a window no palette of its parent: a dark window's alert would come up light.
    void alertsWearTheThemeOfTheirWindow()
    {
        QFETCH(AlertMaker, make);
        QWidget window;
        Theme dark = Theme::defaultTheme();
        dark.appearance = AppAppearance::themedDark;
        applyThemeRoot(&window, dark);
        // Declared after the window and so destroyed before it; otherwise the parent would delete
        // a box that the smart pointer still owns.
        const auto alert = make(&window);
        QCOMPARE(themeOf(alert.get()), dark);
        QCOMPARE(alert->palette().color(QPalette::Window), Theme::themedDarkBackground());
        const auto texts = alert->findChildren<QLabel *>();
        QVERIFY(!texts.isEmpty());
        // The text colour is checked along with the background, since dark text on the dark window
        // would be unreadable.
        QCOMPARE(texts.first()->palette().color(QPalette::WindowText), themePalette(dark).color(QPalette::WindowText));
    }
};

TICKWELL_TEST(ShellAlertsTest)
#include "ShellAlertsTest.moc"
