/*
 * Checks when the note about the active profile applies and what it says. The decision is a static
 * function of the number of profiles and the launch arguments, tested by itself in a table; the
 * other tests go through a ProfileScope on a fixture's model, which must follow changes to the
 * profiles and the active id and report them through its changed signal.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "settings/ProfileScope.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Makes a new id on each call, so two profiles stay distinct even under the same name.
StoreProfile profile(const QString &name)
{
    return StoreProfile{QUuid::createUuid(), name, SyncProviderKind::local, {}, std::nullopt};
}

} // namespace

class ProfileScopeTest : public QObject
{
    Q_OBJECT

private slots:
    void holdsWithSeveralProfilesOrTheExactFlag_data()
    {
        QTest::addColumn<int>("profiles");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("holds");
        const QString app = QStringLiteral("tickwell");
        QTest::newRow("one profile") << 1 << QStringList{app} << false;
        QTest::newRow("two profiles") << 2 << QStringList{app} << true;
        QTest::newRow("three profiles") << 3 << QStringList{app} << true;
        QTest::newRow("the flag") << 1 << QStringList{app, QStringLiteral("--force-profile-scope")} << true;
        // The argument must match as a whole. With "=1" or an extra "s" behind it the flag does
        // not count, which a test for the prefix alone would miss.
        QTest::newRow("the flag with a value")
            << 1 << QStringList{app, QStringLiteral("--force-profile-scope=1")} << false;
        QTest::newRow("a longer flag") << 1 << QStringList{app, QStringLiteral("--force-profile-scopes")} << false;
    }
    void holdsWithSeveralProfilesOrTheExactFlag()
    {
        QFETCH(int, profiles);
        QFETCH(QStringList, arguments);
        QFETCH(bool, holds);
        QCOMPARE(ProfileScope::ruleHolds(profiles, arguments), holds);
    }

    // The environment never stands in for the argument.
    void ignoresTheEnvironment()
    {
        FixedClock clock(QDateTime(QDate(2026, 3, 4), QTime(10, 0), Qt::UTC));
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("--force-profile-scope"), QStringLiteral("1"));
        environment.insert(QStringLiteral("TICKWELL_FORCE_PROFILE_SCOPE"), QStringLiteral("1"));
        AppModelFixture fixture(AppModel::Options{LaunchEnvironment{{QStringLiteral("tickwell")}, environment}});
        // With a single profile the count cannot make the rule hold, so a true result could come
        // only from the environment.
        fixture.model.setProfiles({profile(QStringLiteral("Only"))});
        QVERIFY(!ProfileScope(fixture.model).holds());
    }

    void namesTheActiveProfileAsTyped()
    {
        FixedClock clock(QDateTime(QDate(2026, 3, 4), QTime(10, 0), Qt::UTC));
        AppModelFixture fixture;
        // The %1 in the name looks like a QString::arg placeholder and would be replaced if the
        // finished text were run through arg again.
        const StoreProfile home = profile(QStringLiteral("50% %1"));
        const StoreProfile work = profile(QStringLiteral("Work"));
        fixture.model.setProfiles({home, work});
        fixture.model.setActiveProfileID(home.id);
        ProfileScope scope(fixture.model);
        QVERIFY(scope.holds());
        QCOMPARE(scope.activeProfileName(), home.name);
        QCOMPARE(scope.noteText(), localizedText(QStringLiteral("settings.profile_scope.note"), {home.name}));
        // The comparison above builds its text with the same localizedText, so a name damaged
        // there would go unnoticed; this looks for the literal name.
        QVERIFY(scope.noteText().contains(QStringLiteral("50% %1")));
        QCOMPARE(scope.bannerTitle(), localizedText(QStringLiteral("settings.profile_scope.title"), {home.name}));

        QSignalSpy changed(&scope, &ProfileScope::changed);
        fixture.model.setActiveProfileID(work.id);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(scope.activeProfileName(), QStringLiteral("Work"));
        // Two things change at once here, as the count drops to one and the active profile leaves
        // the list, yet just one more signal is expected. The spy's total goes from 1 to 2.
        fixture.model.setProfiles({home});
        QCOMPARE(changed.count(), 2);
        QVERIFY(!scope.holds());
        // The active id now names no profile.
        QCOMPARE(scope.activeProfileName(), QString());
    }
};

TICKWELL_TEST(ProfileScopeTest)
#include "ProfileScopeTest.moc"
