/*
 * Compares pairs of display names by the host, display number and screen they stand for, not by
 * their spelling. Each row gives two names and whether they reach the same server and the same
 * screen. The test slot asks both questions in both orders, so the comparison has to be symmetric.
 */
#include "TestRegistry.h"
#include "shell/XDisplayName.h"

#include <QTest>

// Two X display names reach the same server, or the same screen of it, whatever way each is
// written.
class XDisplayNameTest : public QObject
{
    Q_OBJECT

private slots:
    void comparesWhatTheNamesReach_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("sameServer");
        QTest::addColumn<bool>("sameScreen");
        QTest::newRow("alike") << ":0"
                               << ":0" << true << true;
        // A name without a screen means screen 0, so :0 and :0.0 agree on both questions while
        // :0.1 shares just the server.
        QTest::newRow("with the screen") << ":0"
                                         << ":0.0" << true << true;
        QTest::newRow("by the socket") << "unix:0"
                                       << ":0" << true << true;
        QTest::newRow("another screen") << ":0"
                                        << ":0.1" << true << false;
        QTest::newRow("another display") << ":0"
                                         << ":1" << false << false;
        // The whole display number counts; matching the end or the start of the text would take
        // :11 for :1.
        QTest::newRow("a number ending alike") << ":1"
                                               << ":11" << false << false;
        // Numbers compare by value, so a leading zero makes no difference.
        QTest::newRow("with leading zeros") << ":01"
                                            << ":1" << true << true;
        // A name with localhost is kept apart from the local socket, unlike the unix prefix above.
        QTest::newRow("another host") << "localhost:0"
                                      << ":0" << false << false;
        QTest::newRow("the same host") << "host:3.0"
                                       << "host:3" << true << true;
        // Texts that do not parse as display names still match when they are identical.
        QTest::newRow("no display name, alike") << "wayland-0"
                                                << "wayland-0" << true << true;
        QTest::newRow("no display name and one") << "wayland-0"
                                                 << ":0" << false << false;
        // An unreadable screen spoils the whole name; it is not dropped to leave :0, so not even
        // the server matches.
        QTest::newRow("a screen that is no number") << ":0.x"
                                                    << ":0" << false << false;
    }
    void comparesWhatTheNamesReach()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, sameServer);
        QFETCH(bool, sameScreen);
        for (const auto &[first, second] : {std::pair{a, b}, std::pair{b, a}}) {
            QCOMPARE(XDisplayName::sameServer(first, second), sameServer);
            QCOMPARE(XDisplayName::sameScreen(first, second), sameScreen);
        }
    }
};

TICKWELL_TEST(XDisplayNameTest)
#include "XDisplayNameTest.moc"
