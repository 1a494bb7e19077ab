/*
 * Drives the profile settings page's model against a real AppModel built by a fixture, under a
 * clock fixed at one instant. Tests act through the settings model with names, renames, switches
 * and deletion requests, then read the outcome from its rows and from the AppModel behind it. Rows
 * are condensed into five-character mark strings, so one comparison covers all the flags of all
 * the profiles. Creating and switching finish later than the call, so those results are awaited
 * with QTRY_COMPARE, while renames are compared at once.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "settings/ProfileSettingsModel.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QDateTime now(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC);

// Members are built in this order and destroyed in reverse: the clock stands before the app model
// is made, and the settings model goes before the app model it was given.
struct Scene {
    FixedClock clock{now};
    AppModelFixture app;
    ProfileSettingsModel profiles{app.model};

    // Adds to the app model directly, bypassing the settings model's name handling and its switch
    // to the new profile. Taking the last entry's id relies on the new profile being appended
    // before addSyncProfile returns.
    QUuid add(const QString &name)
    {
        app.model.addSyncProfile(QUuid::createUuid(), name, SyncProviderKind::local);
        return app.model.profiles().last().id;
    }
    QStringList names() const
    {
        QStringList names;
        for (const auto &row : profiles.rows())
            names << row.profile.name;
        return names;
    }
    // "name: marks" with A active, S switch, D deletable, R renaming, X being deleted.
    QStringList states() const
    {
        // The marks keep fixed positions, so an inactive, idle, deletable profile reads "-SD--".
        // The last mark is inverted: X stands for a menu that is not enabled.
        QStringList states;
        for (const auto &row : profiles.rows()) {
            QString marks;
            marks += row.isActive ? 'A' : '-';
            marks += row.switchEnabled() ? 'S' : '-';
            marks += row.canDelete ? 'D' : '-';
            marks += row.isRenaming ? 'R' : '-';
            marks += row.menuEnabled() ? '-' : 'X';
            states << marks;
        }
        return states;
    }
};

} // namespace

class ProfileSettingsModelTest : public QObject
{
    Q_OBJECT

private slots:
    // The single initial profile is active and can be neither switched to nor deleted. A profile
    // being deleted loses its switch and its menu but keeps canDelete, hence "--D-X", so canDelete
    // alone does not tell whether a deletion is running.
    void rowStates()
    {
        Scene s;
        QCOMPARE(s.states(), QStringList{"A----"});
        const QUuid second = s.add(QStringLiteral("Work"));
        QCOMPARE(s.states(), (QStringList{"A----", "-SD--"}));
        QCOMPARE(s.profiles.rows().at(1).menuIdentifier(), QStringLiteral("profile.menu.Work"));
        QCOMPARE(s.profiles.rows().at(1).deleteIdentifier(), QStringLiteral("profile.delete.Work"));
        s.app.model.setDeletingProfileIDs({second});
        QCOMPARE(s.states(), (QStringList{"A----", "--D-X"}));
    }

    void createTrimsClearsAndSwitches()
    {
        Scene s;
        const qsizetype before = s.app.model.profiles().size();
        s.profiles.setNewName(QStringLiteral("  Side project \t"));
        QVERIFY(s.profiles.canCreate());
        s.profiles.create();
        // The field is cleared as soon as create() returns, before the new profile is in the list.
        QCOMPARE(s.profiles.newName(), QString());
        // The model's list follows once the switch to the new profile ran.
        QTRY_COMPARE(s.app.model.profiles().size(), before + 1);
        QCOMPARE(s.names().last(), QStringLiteral("Side project"));
        const QUuid created = s.app.model.profiles().last().id;
        QTRY_COMPARE(s.app.model.activeProfileID(), created);
        QCOMPARE(s.profiles.rows().last().isActive, true);
    }

    void blankNamesCreateNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces and tabs") << QStringLiteral(" \t  ");
    }
    // A name of whitespace alone is refused by canCreate(), and create() itself does nothing
    // either. The typed text stays as it was, unlike after a successful creation.
    void blankNamesCreateNothing()
    {
        QFETCH(QString, text);
        Scene s;
        s.profiles.setNewName(text);
        QVERIFY(!s.profiles.canCreate());
        s.profiles.create();
        QCOMPARE(s.app.model.profiles().size(), 1);
        QCOMPARE(s.profiles.newName(), text);
    }

    // Menu identifiers are made from the name, so two profiles with the same name share one. Code
    // that must tell such rows apart has to use the profile id.
    void duplicateNamesAreAccepted()
    {
        Scene s;
        const QString existing = s.names().first();
        s.profiles.setNewName(existing);
        s.profiles.create();
        QTRY_COMPARE(s.names(), (QStringList{existing, existing}));
        QCOMPARE(s.profiles.rows().at(0).menuIdentifier(), s.profiles.rows().at(1).menuIdentifier());
    }

    void renameTrimsAndBlankKeepsTheOldName()
    {
        Scene s;
        const QUuid work = s.add(QStringLiteral("Work"));
        QSignalSpy started(&s.profiles, &ProfileSettingsModel::renameStarted);
        s.profiles.startRename(work);
        QCOMPARE(started.size(), 1);
        QCOMPARE(s.profiles.renameText(), QStringLiteral("Work"));
        QCOMPARE(s.states().at(1), QStringLiteral("-SDR-"));
        s.profiles.setRenameText(QStringLiteral("  Office  "));
        s.profiles.commitRename();
        QCOMPARE(s.names().at(1), QStringLiteral("Office"));
        QVERIFY(!s.profiles.renamingID());
        s.profiles.startRename(work);
        // A blank commit still ends rename mode, but the stored name stays "Office".
        s.profiles.setRenameText(QStringLiteral("   "));
        s.profiles.commitRename();
        QCOMPARE(s.names().at(1), QStringLiteral("Office"));
        QVERIFY(!s.profiles.renamingID());
        s.profiles.startRename(work);
        s.profiles.setRenameText(QStringLiteral("Lost"));
        s.profiles.cancelRename();
        QCOMPARE(s.names().at(1), QStringLiteral("Office"));
    }

    // At most one row is in rename mode. Starting on another row drops the uncommitted text and
    // refills the field with that row's own name.
    void renameModeMovesBetweenRows()
    {
        Scene s;
        const QUuid first = s.app.model.profiles().first().id;
        const QUuid work = s.add(QStringLiteral("Work"));
        s.profiles.startRename(first);
        s.profiles.setRenameText(QStringLiteral("uncommitted"));
        s.profiles.startRename(work);
        QCOMPARE(s.profiles.renamingID(), work);
        QCOMPARE(s.profiles.renameText(), QStringLiteral("Work"));
        QCOMPARE(s.states(), (QStringList{"A----", "-SDR-"}));
    }

    void switchingMovesTheMark()
    {
        Scene s;
        const QUuid work = s.add(QStringLiteral("Work"));
        // Created after add(), so the signals it holds come from the switch and not from the
        // setup.
        QSignalSpy changed(&s.profiles, &ProfileSettingsModel::changed);
        s.profiles.switchTo(work);
        QTRY_COMPARE(s.app.model.activeProfileID(), work);
        QVERIFY(!changed.isEmpty());
        QCOMPARE(s.states(), (QStringList{"-SD--", "A----"}));
    }

    void deletionIsAskedForARow()
    {
        Scene s;
        const QUuid work = s.add(QStringLiteral("Work"));
        s.profiles.requestDeletion(work);
        // The request records the profile to ask about, and dismissing the question clears it
        // again.
        QCOMPARE(s.profiles.pendingDeletion()->id, work);
        s.profiles.deletionDismissed();
        QVERIFY(!s.profiles.pendingDeletion());
    }
};

TICKWELL_TEST(ProfileSettingsModelTest)
#include "ProfileSettingsModelTest.moc"
