/*
 * Checks the title that offers to stop the timer: which name it carries, when the elapsed time is
 * left out and how a negative time is shown. Some expected titles are built from localized strings
 * and others are English literals, so the English strings have to be in use.
 */
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "tray/MenuBarTimerTitle.h"

#include <QTest>

// Lets the enum be a column of the test table, which stores its cells by meta type.
Q_DECLARE_METATYPE(MenuBarTimeDisplay)

class MenuBarTimerTitleTest : public QObject
{
    Q_OBJECT

private slots:
    void title_data()
    {
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<MenuBarTimeDisplay>("display");
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<QString>("title");
        const QString timer = localizedText(QStringLiteral("menu_bar.timer"));
        QTest::newRow("no name") << std::optional<QString>() << MenuBarTimeDisplay::total << 5400.0
                                 << localizedText(QStringLiteral("menu_bar.stop_with_elapsed"),
                                                  {timer, QStringLiteral("1:30")});
        // A name that is present but empty stays empty; only a missing name is replaced by the
        // word for a timer. The time appears with `none` too, 60 s as 0:01.
        QTest::newRow("empty name kept") << std::optional<QString>(QString()) << MenuBarTimeDisplay::none << 60.0
                                         << localizedText(QStringLiteral("menu_bar.stop_with_elapsed"),
                                                          {QString(), QStringLiteral("0:01")});
        QTest::newRow("negative elapsed")
            << std::optional<QString>(QStringLiteral("Design")) << MenuBarTimeDisplay::total << -300.0
            << QStringLiteral("Stop Design (0:00)");
        QTest::newRow("current activity hides time")
            << std::optional<QString>(QStringLiteral("Design")) << MenuBarTimeDisplay::currentActivity << 5400.0
            << QStringLiteral("Stop Design");
    }
    void title()
    {
        QFETCH(std::optional<QString>, name);
        QFETCH(MenuBarTimeDisplay, display);
        QFETCH(double, elapsed);
        QFETCH(QString, title);
        QCOMPARE(menuBarTimerTitle(name, display, elapsed), title);
        // If a lookup returned its key for a missing string, both sides could match on the key, so
        // the title must not contain the key's prefix.
        QVERIFY(!title.contains(QStringLiteral("menu_bar.")));
    }
};

TICKWELL_TEST(MenuBarTimerTitleTest)
#include "MenuBarTimerTitleTest.moc"
