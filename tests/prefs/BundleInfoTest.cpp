/*
 * Checks how the fields of a BundleInfo turn into what the application shows or decides: names,
 * version text, website address, SDK comparison and URL schemes. Most cases set fields on a fresh
 * BundleInfo and pass it to a free function, so the outcome depends on those fields alone. The log
 * category test and the last URL scheme check pass no bundle and so expect the application's own
 * values.
 */
#include "TestRegistry.h"
#include "prefs/BundleInfo.h"
#include "prefs/BundleURLSchemes.h"
#include "prefs/Log.h"

#include <QTest>

class BundleInfoTest : public QObject
{
    Q_OBJECT

private slots:
    // The name is chosen in steps: displayName first, then name, then the fixed text "Tickwell".
    void displayNameFallbacks()
    {
        BundleInfo bundle;
        QCOMPARE(appDisplayName(bundle), QStringLiteral("Tickwell"));
        bundle.displayName = QString();
        bundle.name = QStringLiteral("Tick");
        QCOMPARE(appDisplayName(bundle), QStringLiteral("Tick"));
        bundle.displayName = QStringLiteral("Tickwell Beta");
        QCOMPARE(appDisplayName(bundle), QStringLiteral("Tickwell Beta"));
    }

    // Each missing part gets its own question mark, so a short version without a version gives
    // "1.0 (?)".
    void versionDescription()
    {
        BundleInfo bundle;
        QCOMPARE(appVersionDescription(bundle), QStringLiteral("? (?)"));
        bundle.shortVersion = QStringLiteral("1.0");
        QCOMPARE(appVersionDescription(bundle), QStringLiteral("1.0 (?)"));
        bundle.version = QStringLiteral("311");
        bundle.shortVersion = QStringLiteral("2.4.1");
        QCOMPARE(appVersionDescription(bundle), QStringLiteral("2.4.1 (311)"));
    }

    void websiteURL_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << "https://tickwell.app" << true;
        QTest::newRow("capital scheme") << "HTTPS://tickwell.app/about" << true;
        QTest::newRow("http") << "http://tickwell.app" << true;
        QTest::newRow("ftp") << "ftp://tickwell.app" << false;
        QTest::newRow("mailto") << "mailto:team@tickwell.app" << false;
        // The scheme is accepted here, but an address also needs a host.
        QTest::newRow("no host") << "https://" << false;
        QTest::newRow("garbage") << "::::" << false;
    }
    void websiteURL()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        BundleInfo bundle;
        bundle.websiteURL = text;
        QCOMPARE(appWebsiteURL(bundle).has_value(), accepted);
    }

    // The leading number of the SDK text is compared with the system's: 15 from "15.2" is below
    // 26, so the system is newer, while 26 is not below 26. Text that gives no number answers
    // false. A plus sign is accepted, a leading blank is not.
    void newerSystemFlag_data()
    {
        QTest::addColumn<QString>("sdk");
        QTest::addColumn<int>("system");
        QTest::addColumn<bool>("newer");
        QTest::newRow("older sdk") << "15.2" << 26 << true;
        QTest::newRow("same major") << "26.0" << 26 << false;
        QTest::newRow("not a number") << "15abc" << 26 << false;
        QTest::newRow("empty") << "" << 26 << false;
        QTest::newRow("leading blank") << " 15" << 26 << false;
        QTest::newRow("plus sign") << "+15.1" << 26 << true;
    }
    void newerSystemFlag()
    {
        QFETCH(QString, sdk);
        QFETCH(int, system);
        QFETCH(bool, newer);
        BundleInfo bundle;
        bundle.platformVersion = sdk;
        QCOMPARE(newerOSThanSDK(bundle, system), newer);
        // A bundle without a platformVersion gives false whatever the row's system number is.
        QVERIFY(!newerOSThanSDK(BundleInfo(), system));
    }

    void logCategoriesUseTheBundleId()
    {
        QCOMPARE(logSubsystem(), QStringLiteral("com.marovane.tick-well"));
        // Wrapping the const char pointers in QByteArray gives both sides one type that compares
        // by content.
        QCOMPARE(QByteArray(Log::store().categoryName()), QByteArray("com.marovane.tick-well.store"));
        QCOMPARE(QByteArray(Log::notifications().categoryName()), QByteArray("com.marovane.tick-well.notifications"));
    }

    void urlSchemesAreLowerCase()
    {
        BundleInfo bundle;
        bundle.urlSchemes = {QStringLiteral("Alpha"), QStringLiteral("beta-x"), QStringLiteral("ALPHA")};
        // "Alpha" and "ALPHA" fold into one entry, so three schemes give two. The outer
        // parentheses keep the comma in the braces from splitting the macro's arguments.
        QCOMPARE(bundleURLSchemes(bundle), (QSet<QString>{"alpha", "beta-x"}));
        QCOMPARE(bundleURLSchemes(BundleInfo{}), QSet<QString>{});
        QVERIFY(bundleURLSchemes().contains(QStringLiteral("tickwell")));
    }
};

TICKWELL_TEST(BundleInfoTest)
#include "BundleInfoTest.moc"
