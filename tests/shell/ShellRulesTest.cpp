/*
 * Pins down the rules that decide what happens around the main window: whether release notes open
 * at launch, whether an update check is due, which URL it uses, and how the window is sized, moved
 * and toggled. Stored state lives in a MemoryDefaults made anew in each test, so rows do not
 * influence each other. The launch and update tests check both the answer and what is left in the
 * defaults, since one call does both. The sizing tests pass plain values in and compare the
 * numbers that come back.
 */
#include "TestRegistry.h"
#include "platform/MemoryDefaults.h"
#include "prefs/AppDefaults.h"
#include "prefs/BundleInfo.h"
#include "shell/MainWindowSizing.h"
#include "shell/UpdateCheckSchedule.h"
#include "shell/WhatsNewAtLaunch.h"

#include <QTest>

namespace {

// Builds the smallest notes text with a single version heading, so a test decides by the argument
// alone whether the notes cover the running version.
ReleaseNotes notesWith(const QString &version)
{
    return ReleaseNotes::parse(QStringLiteral("### v%1\n- Something new\n").arg(version));
}

// A fixed moment in UTC keeps the due limits exact to the second, whatever the clock and time zone
// of the machine.
const QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

} // namespace

// What's New at launch, the launch update check's due rule and the main window's size rules.
class ShellRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // Opening and recording are separate outcomes: several rows open nothing and still store the
    // running version.
    void whatsNew_data()
    {
        QTest::addColumn<QString>("previous"); // "-" for none stored
        QTest::addColumn<QString>("running");  // "-" for no version
        QTest::addColumn<bool>("onboarded");
        QTest::addColumn<bool>("showNotes");
        QTest::addColumn<bool>("inMemory");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("recorded"); // "-" for nothing stored afterwards

        // Versions compare by number, part by part. As plain text 1.10 would sort before 1.9 and
        // the notes would stay shut.
        QTest::newRow("1.9 to 1.10") << "1.9"
                                     << "1.10" << true << true << false << true << "1.10";
        QTest::newRow("same version") << "1.10"
                                      << "1.10" << true << true << false << false << "1.10";
        // The lower version replaces the higher one, so a later update from 1.9 to 1.10 counts as
        // an update again.
        QTest::newRow("downgrade recorded") << "1.10"
                                            << "1.9" << true << true << false << false << "1.9";
        QTest::newRow("no previous version") << "-"
                                             << "1.10" << true << true << false << true << "1.10";
        QTest::newRow("empty previous version") << ""
                                                << "1.10" << true << true << false << true << "1.10";
        QTest::newRow("empty version") << "1.9"
                                       << "" << true << true << false << false << "1.9";
        QTest::newRow("no version") << "-"
                                    << "-" << true << true << false << false << "-";
        // The version is stored although nothing opens, so the next launch of 1.10 is the "same
        // version" case and does not open the notes late.
        QTest::newRow("not onboarded") << "1.9"
                                       << "1.10" << false << true << false << false << "1.10";
        QTest::newRow("notes off") << "1.9"
                                   << "1.10" << true << false << false << false << "1.10";
        // An in-memory run must leave the stored version as it was, here 1.9, besides opening
        // nothing.
        QTest::newRow("in memory") << "1.9"
                                   << "1.10" << true << true << true << false << "1.9";
    }

    void whatsNew()
    {
        QFETCH(QString, previous);
        QFETCH(QString, running);
        QFETCH(bool, onboarded);
        QFETCH(bool, showNotes);
        QFETCH(bool, inMemory);
        QFETCH(bool, opens);
        QFETCH(QString, recorded);
        MemoryDefaults defaults;
        if (previous != QLatin1String("-"))
            defaults.setValue(WhatsNewAtLaunch::lastLaunchedVersionKey, previous);
        WhatsNewAtLaunch launch;
        launch.inMemory = inMemory;
        // The dash stands for an absent version and becomes nullopt, while an empty text stays a
        // present but empty version.
        launch.runningVersion = running == QLatin1String("-") ? std::nullopt : std::optional(running);
        launch.hasOnboarded = onboarded;
        launch.showReleaseNotesAfterUpdates = showNotes;
        // The notes come through a callback, which lets a test hand over other notes or a failing
        // load in place of these.
        const auto shown = launch.versionToShow(defaults, [&] { return notesWith(running); });
        QCOMPARE(shown.has_value(), opens);
        if (opens)
            QCOMPARE(*shown, running);
        // Absence turns back into the dash, so one text column covers both a stored version and
        // none.
        const auto stored = defaults.stringValue(WhatsNewAtLaunch::lastLaunchedVersionKey);
        QCOMPARE(stored.value_or(QStringLiteral("-")), recorded);
    }

    // An update alone is not enough: the notes must load and must contain the running version,
    // otherwise there is nothing to show.
    void whatsNewNeedsTheVersionsNotes()
    {
        MemoryDefaults defaults;
        WhatsNewAtLaunch launch{false, false, QStringLiteral("2.0"), true, true};
        QVERIFY(!launch.versionToShow(defaults, [] { return notesWith(QStringLiteral("1.0")); }));
        // This loader throws instead of returning notes. The result must still be empty, and a
        // LoadError leaving versionToShow would fail the test.
        QVERIFY(!launch.versionToShow(defaults, []() -> ReleaseNotes {
            throw ReleaseNotes::LoadError(ReleaseNotes::LoadError::Kind::missingResource);
        }));
        // In memory with the UI-testing switch the step runs.
        defaults.clear();
        // Clearing matters here, as a 2.0 left behind by the calls above would make this the same
        // version and open nothing.
        WhatsNewAtLaunch uiTest{true, true, QStringLiteral("2.0"), true, true};
        QCOMPARE(uiTest.versionToShow(defaults, [] { return notesWith(QStringLiteral("2.0")); }),
                 std::optional(QStringLiteral("2.0")));
    }

    void updateCheckDue_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("due");

        QTest::newRow("none") << QVariant() << true;
        // A stored value that is not a JSON date, like this text or the number below, counts as no
        // earlier check rather than blocking checks for good.
        QTest::newRow("a text") << QVariant(QStringLiteral("yesterday")) << true;
        QTest::newRow("a number") << QVariant(12345) << true;
        // One second short of a day is not yet due and the next row, exactly a day, is, so the
        // limit itself belongs to the due side.
        QTest::newRow("86,399 s ago") << QVariant(jsonBytes(JsonCoding<QDateTime>::encode(now.addSecs(-86'399))))
                                      << false;
        QTest::newRow("86,400 s ago") << QVariant(jsonBytes(JsonCoding<QDateTime>::encode(now.addSecs(-86'400))))
                                      << true;
        // A time ahead of now, such as one stored before the clock was set back, is due at once.
        // Otherwise checks would pause until the clock caught up.
        QTest::newRow("in the future") << QVariant(jsonBytes(JsonCoding<QDateTime>::encode(now.addSecs(3600)))) << true;
    }

    void updateCheckDue()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, due);
        MemoryDefaults defaults;
        if (stored.isValid())
            defaults.setValue(UpdateCheckSchedule::lastCheckKey, stored);
        // The call answers and claims in one step, so the stored value has to be read after it.
        QCOMPARE(UpdateCheckSchedule::claimLaunchCheck(defaults, now), due);
        // A due check stores its start; one not due leaves the value alone.
        if (due)
            QCOMPARE(readDefaultsJSON<QDateTime>(UpdateCheckSchedule::lastCheckKey, defaults), std::optional(now));
        else
            QCOMPARE(defaults.value(UpdateCheckSchedule::lastCheckKey), stored);
    }

    // The release host is the website's; a bundle without a usable website has none.
    void updateCaskURL_data()
    {
        QTest::addColumn<QString>("website");
        QTest::addColumn<QString>("cask");
        QTest::newRow("none") << "" << "";
        QTest::newRow("a website") << "https://releases.example" << "https://releases.example/tevra/releases/latest";
        // Just the host is taken over: the path and query are dropped and the scheme becomes
        // https.
        QTest::newRow("a page of it, over http")
            << "http://releases.example/about?x=1" << "https://releases.example/tevra/releases/latest";
        QTest::newRow("not a web address") << "ftp://releases.example" << "";
    }
    void updateCaskURL()
    {
        QFETCH(QString, website);
        QFETCH(QString, cask);
        BundleInfo bundle;
        // An empty column leaves websiteURL unset, which is how a bundle without a website looks.
        if (!website.isEmpty())
            bundle.websiteURL = website;
        // A missing URL becomes an empty QUrl and so an empty text, which lets one column hold
        // both outcomes.
        QCOMPARE(UpdateCheckSchedule::updateCaskURL(bundle).value_or(QUrl()).toString(), cask);
    }

    void mainWindowWidth_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("visibleDays");
        QTest::addColumn<double>("width");

        // The day width does not follow the number of visible days; 5 of them still give 380.
        QTest::newRow("day") << int(MainWindowViewMode::day) << 5 << 380.0;
        // The widths below come to 240 a day, so one day would be 240 and is raised to the minimum
        // of 760.
        QTest::newRow("week, one day") << int(MainWindowViewMode::week) << 1 << 760.0;
        QTest::newRow("week, five days") << int(MainWindowViewMode::week) << 5 << 1200.0;
        // Seven days ask for 7 × 240 = 1680, more than the 1440 available.
        QTest::newRow("month, seven days, capped") << int(MainWindowViewMode::month) << 7 << 1440.0;
    }

    void mainWindowWidth()
    {
        QFETCH(int, mode);
        QFETCH(int, visibleDays);
        QFETCH(double, width);
        // The mode travels through the table as an int and is cast back here.
        QCOMPARE(MainWindowSizing::initialWidth(MainWindowViewMode(mode), visibleDays, 1440.0), width);
        // On a wider screen the same seven days get their full 1680.
        QCOMPARE(MainWindowSizing::initialWidth(MainWindowViewMode::week, 7, 2560.0), 1680.0);
        // Without a known screen width even the week view falls back to 380.
        QCOMPARE(MainWindowSizing::initialWidth(MainWindowViewMode::week, 7, std::nullopt), 380.0);
    }

    void weekToDayWithoutSavedFrameKeepsTopAndCentre()
    {
        const QRectF screen(0, 30, 1440, 870);
        const QRectF week(200, 100, 1200, 700);
        // The third value is the saved frame, left empty here, so the new frame derives from the
        // current one.
        const QRectF day = MainWindowSizing::frameAfterModeChange({MainWindowViewMode::day, week, {}, screen, 5});
        QCOMPARE(day.width(), 380.0);
        QCOMPARE(day.height(), 700.0);
        QCOMPARE(day.top(), week.top());
        // The week frame's centre is 200 + 600 = 800, which puts the 380 wide day window's left
        // edge at 610.
        QCOMPARE(day.center().x(), week.center().x());
    }

    void frameStaysOnScreen()
    {
        const QRectF screen(0, 30, 1440, 870);
        // A small day window near the right edge grows to the week width and is pushed left.
        const QRectF day(1200, 600, 380, 250);
        // Seven days want 1680 and are capped at the screen's 1440, which leaves 0 as the one left
        // edge that fits.
        const QRectF week = MainWindowSizing::frameAfterModeChange({MainWindowViewMode::week, day, {}, screen, 7});
        QCOMPARE(week.width(), 1440.0);
        QCOMPARE(week.left(), 0.0);
        QCOMPARE(week.height(), 680.0);
        // From its top at 600 a height of 680 would end at 1280, below the screen's bottom at 900,
        // so the window moves up to 220.
        QCOMPARE(week.bottom(), screen.bottom());
        // A saved frame narrower than the minimum is widened to it.
        const QRectF saved(100, 100, 500, 400);
        const QRectF widened =
            MainWindowSizing::frameAfterModeChange({MainWindowViewMode::week, day, saved, screen, 5});
        // The saved frame wins over the computed width: it grows from 500 to the minimum 760, not
        // to the 1200 that five days would get.
        QCOMPARE(widened.width(), 760.0);
        QCOMPARE(widened.height(), 560.0);
        QCOMPARE(widened.top(), 100.0);
    }

    // Closing needs all conditions at once; in the other rows the toggle has to bring the window
    // up instead.
    void toggle_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("minimized");
        QTest::addColumn<bool>("closes");

        QTest::newRow("looked at") << true << true << true << true << false << true;
        QTest::newRow("application inactive") << false << true << true << true << false << false;
        QTest::newRow("never made") << true << false << false << false << false << false;
        QTest::newRow("hidden") << true << true << false << false << false << false;
        QTest::newRow("behind another window") << true << true << true << false << false << false;
        // A minimized window may still report itself visible and focused, so the last flag has to
        // overrule the others.
        QTest::newRow("minimized") << true << true << true << true << true << false;
    }

    void toggle()
    {
        QFETCH(bool, active);
        QFETCH(bool, exists);
        QFETCH(bool, visible);
        QFETCH(bool, focused);
        QFETCH(bool, minimized);
        QFETCH(bool, closes);
        QCOMPARE(MainWindowSizing::toggleCloses(active, exists, visible, focused, minimized), closes);
    }
};

TICKWELL_TEST(ShellRulesTest)
#include "ShellRulesTest.moc"
