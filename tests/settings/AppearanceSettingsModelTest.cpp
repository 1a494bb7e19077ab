/*
 * Checks what the appearance settings report: which controls are enabled, which quotes error is
 * shown, how the quotes file's place is worded, and what the rows read and write. A test builds a
 * Scene, whose fixture supplies the preferences and the application model, and puts an
 * AppearanceSettingsModel on top of it. Tests about quotes first have the Scene write a real file
 * into its temporary folder, so the service is used only while that Scene lives. The tests then
 * change preferences or call an action, and read the result back from the model, the preferences
 * or the pending error.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "quotes/QuoteFileService.h"
#include "settings/AppearanceSettingsModel.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Scene {
    explicit Scene(LaunchEnvironment launch = {}) : fixture(AppModel::Options{std::move(launch)}) {}

    // A quotes service over a user file with `userText` (none: no user file) and the bundled file
    // (or none).
    std::unique_ptr<QuoteFileService> quotes(const std::optional<QByteArray> &userText, bool bundled = true)
    {
        // An empty path tells the service that there is no user file at all, which is a different
        // case from a path to a broken file.
        std::optional<QString> path;
        if (userText) {
            path = folder.filePath(QStringLiteral("quotes.csv"));
            // The destructor closes the file at the end of this block, so the text is on disk
            // before the service gets the path.
            QFile file(*path);
            file.open(QIODevice::WriteOnly);
            file.write(*userText);
        }
        return std::make_unique<QuoteFileService>(path, bundled ? QuoteFileService::bundledQuotesPath() : std::nullopt,
                                                  false);
    }

    // Members are built in this order and destroyed in reverse, so the clock and the folder exist
    // before the fixture and outlive it.
    FixedClock clock{QDateTime(QDate(2026, 3, 12), QTime(13, 30), Qt::UTC)};
    QTemporaryDir folder;
    AppModelFixture fixture;
};

// The good file has the header and one record. The bad file's only line is not that header, which
// is what the header error reports.
const QByteArray goodFile = "quote,author\n\"Well begun\",Aristotle\n";
const QByteArray badFile = "not the header\n";

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data instead fills the table for the
// slot it is named after, which then runs once per row.
class AppearanceSettingsModelTest : public QObject
{
    Q_OBJECT

private slots:
    // The week strip depends on the accent header, and the deficit dots on having a goal.
    // Switching either off disables the dependent control but must not clear its stored value, so
    // the user's choice comes back with it.
    void disabledStatesKeepTheStoredValues()
    {
        Scene scene;
        Preferences &prefs = scene.fixture.prefs;
        AppearanceSettingsModel model(scene.fixture.model, nullptr);
        prefs.setAccentWeekStrip(true);
        prefs.setShowDeficitDots(true);
        QSignalSpy changed(&model, &AppearanceSettingsModel::changed);

        prefs.setAccentHeader(false);
        prefs.setGoalMode(GoalMode::none);
        QVERIFY(!model.accentWeekStripEnabled());
        QVERIFY(!model.deficitDotsEnabled());
        QVERIFY(prefs.accentWeekStrip());
        QVERIFY(prefs.showDeficitDots());
        // One signal is enough here: the test leaves open whether the two changes above are
        // announced separately or together.
        QVERIFY(changed.count() >= 1);

        prefs.setAccentHeader(true);
        prefs.setGoalMode(GoalMode::weekly);
        QVERIFY(model.accentWeekStripEnabled());
        QVERIFY(model.deficitDotsEnabled());
        prefs.setGoalMode(GoalMode::daily);
        QVERIFY(model.deficitDotsEnabled());
        QVERIFY(prefs.showDeficitDots());

        // The system's wish changes only what the model reports. The stored pulse preference stays
        // true, ready for when the system setting goes away.
        scene.fixture.model.setSystemReducesMotion(true);
        QVERIFY(model.reducesMotion());
        QVERIFY(prefs.pulseWhenRunning());
        // The model was built without a quotes service, so there is no file to open and no
        // location to show.
        QVERIFY(!model.openQuotesFileEnabled());
        QCOMPARE(model.quotesLocation(), std::nullopt);
    }

    // The user's file's error comes first; the bundled quotes' only with the source "all".
    void quotesErrorBySource_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("userFile");
        QTest::addColumn<bool>("bundled");
        QTest::addColumn<QuoteSource>("source");
        QTest::addColumn<QString>("errorKey");
        const std::optional<QByteArray> none;
        QTest::newRow("all well") << std::optional(goodFile) << true << QuoteSource::all << QString();
        QTest::newRow("user file, all") << std::optional(badFile) << true << QuoteSource::all
                                        << QStringLiteral("quotes.error.header");
        QTest::newRow("user file, supplemental")
            << std::optional(badFile) << true << QuoteSource::supplemental << QStringLiteral("quotes.error.header");
        QTest::newRow("bundled, all") << std::optional(goodFile) << false << QuoteSource::all
                                      << QStringLiteral("quotes.error.bundle");
        QTest::newRow("bundled, supplemental")
            << std::optional(goodFile) << false << QuoteSource::supplemental << QString();
        QTest::newRow("both, all") << std::optional(badFile) << false << QuoteSource::all
                                   << QStringLiteral("quotes.error.header");
        QTest::newRow("no user file, bundled missing")
            << none << false << QuoteSource::all << QStringLiteral("quotes.error.bundle");
    }
    void quotesErrorBySource()
    {
        QFETCH(std::optional<QByteArray>, userFile);
        QFETCH(bool, bundled);
        QFETCH(QuoteSource, source);
        QFETCH(QString, errorKey);
        Scene scene;
        auto quotes = scene.quotes(userFile, bundled);
        scene.fixture.prefs.setQuoteSource(source);
        AppearanceSettingsModel model(scene.fixture.model, quotes.get());
        if (errorKey.isEmpty()) {
            QCOMPARE(model.quotesErrorLine(), std::nullopt);
        } else {
            // Checked before the lines below dereference the optional: a failed QVERIFY leaves the
            // test.
            QVERIFY(model.quotesErrorLine());
            QVERIFY(model.quotesErrorLine()->startsWith(localizedText(QStringLiteral("quotes.error.title")) + ' '));
            QVERIFY2(model.quotesErrorLine()->endsWith(localizedText(errorKey)), qPrintable(*model.quotesErrorLine()));
        }
        // Opening depends on there being a user file, not on its being readable: rows with the bad
        // file expect true as well, so the user can go and mend it.
        QCOMPARE(model.openQuotesFileEnabled(), userFile.has_value());
    }

    void locationAbbreviatesOnlyTheHomeFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("shown");
        QTest::newRow("inside") << "/home/al/.config/quotes.csv"
                                << "/home/al"
                                << "~/.config/quotes.csv";
        // A slash at the end of the home must not swallow the separator: the result is "~/q.csv",
        // not "~q.csv".
        QTest::newRow("home with a slash") << "/home/al/q.csv"
                                           << "/home/al/"
                                           << "~/q.csv";
        QTest::newRow("outside") << "/etc/tickwell/q.csv"
                                 << "/home/al"
                                 << "/etc/tickwell/q.csv";
        // The path begins with the same characters as the home but lies in another folder. A bare
        // prefix test would give "~ice/q.csv".
        QTest::newRow("neighbour") << "/home/alice/q.csv"
                                   << "/home/al"
                                   << "/home/alice/q.csv";
        // The home counts only at the start of the path, not where its text turns up in the
        // middle.
        QTest::newRow("home further in") << "/srv/home/al/q.csv"
                                         << "/home/al"
                                         << "/srv/home/al/q.csv";
        // Every path starts with the empty string, so an empty home has to leave the path as it is
        // instead of putting "~" before it.
        QTest::newRow("no home") << "/home/al/q.csv"
                                 << ""
                                 << "/home/al/q.csv";
    }
    void locationAbbreviatesOnlyTheHomeFolder()
    {
        QFETCH(QString, path);
        QFETCH(QString, home);
        QFETCH(QString, shown);
        QCOMPARE(AppearanceSettingsModel::abbreviatedPath(path, home), shown);
    }

    void locationOfTheUsersFile()
    {
        Scene scene;
        auto quotes = scene.quotes(goodFile);
        // The third argument is taken as the home folder. The quotes file lies directly in it,
        // hence "~/quotes.csv".
        AppearanceSettingsModel model(scene.fixture.model, quotes.get(), scene.folder.path());
        QCOMPARE(model.quotesLocation(), QStringLiteral("~/quotes.csv"));
    }

    void failingOpenerBecomesThePendingError()
    {
        Scene scene;
        auto quotes = scene.quotes(goodFile);
        int opened = 0;
        // Returning false reports a failed opening. The counter shows that the opener was really
        // reached, and not retried.
        quotes->setFileOpener([&opened](const QString &) {
            ++opened;
            return false;
        });
        AppearanceSettingsModel model(scene.fixture.model, quotes.get());
        model.openQuotesFile();
        QCOMPARE(opened, 1);
        QCOMPARE(scene.fixture.model.pending().errorMessage,
                 localizedText(QStringLiteral("quotes.error.open_detail"),
                               {localizedText(QStringLiteral("quotes.error.open"))}));
    }

    void nothingOpensUnderTheTestRunner()
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("TICKWELL_TEST_RUNNER"), QStringLiteral("1"));
        // The variable goes in through the launch environment, so this scene's model sees a test
        // runner while the process's own environment stays untouched.
        Scene scene(LaunchEnvironment{{QStringLiteral("tickwell")}, environment});
        auto quotes = scene.quotes(goodFile);
        int opened = 0;
        // This opener would succeed and so leave no error behind; a call would show in the counter
        // alone.
        quotes->setFileOpener([&opened](const QString &) { return ++opened > 0; });
        AppearanceSettingsModel(scene.fixture.model, quotes.get()).openQuotesFile();
        QCOMPARE(opened, 0);
        QCOMPARE(scene.fixture.model.pending().errorMessage, std::nullopt);
    }

    void rowsNameTheirSettings()
    {
        Scene scene;
        AppearanceSettingsModel model(scene.fixture.model, nullptr);
        // The key that finds the row is also its object name. Setting through the row writes to
        // the preferences, and getting returns the typed value wrapped in a QVariant.
        const SettingRow row = model.row(QStringLiteral("pref.accentHeader"));
        QCOMPARE(row.objectName, QStringLiteral("pref.accentHeader"));
        row.set(false);
        QCOMPARE(scene.fixture.prefs.accentHeader(), false);
        QCOMPARE(model.row(QStringLiteral("pref.menuBarTimeDisplay")).get(),
                 QVariant::fromValue(scene.fixture.prefs.menuBarTimeDisplay()));
    }
};

// A Q_OBJECT class declared in a .cpp file needs its generated .moc included after the class;
// without it the meta-object that lists the test slots is missing.
TICKWELL_TEST(AppearanceSettingsModelTest)
#include "AppearanceSettingsModelTest.moc"
