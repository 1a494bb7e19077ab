/*
 * Checks how InitialImportSheetModel turns the active provider's initial import into a sheet:
 * title, status, symbol, progress and buttons. The tests set an import on the fake Harvest
 * provider and call report(), upon which the sheet model, reached through the coordinator,
 * announces a change. Presses go the opposite way, from the sheet to the provider, which records
 * them by name. When the provider is replaced by one without an import, the sheet must empty
 * itself.
 */
#include "SyncSettingsScene.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "settings/InitialImportSheetModel.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Button = InitialImportSheetModel::Button;
using Progress = InitialImportSheetModel::Progress;

// Wraps a phase in an import with a fresh id, so two calls never describe the same import.
SyncInitialImport importIn(SyncInitialImport::Phase phase)
{
    return SyncInitialImport{QUuid::createUuid(), std::move(phase)};
}

} // namespace

// Needed for these types to be used as test data columns. The macro has to stand outside any
// namespace and before the first use of the type.
Q_DECLARE_METATYPE(SyncInitialImport::Phase)
Q_DECLARE_METATYPE(std::optional<InitialImportSheetModel::Progress>)
Q_DECLARE_METATYPE(QList<InitialImportSheetModel::Button>)

class InitialImportSheetModelTest : public QObject
{
    Q_OBJECT

private slots:
    void showsThePhase_data()
    {
        QTest::addColumn<SyncInitialImport::Phase>("phase");
        QTest::addColumn<QString>("titleKey");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<std::optional<Progress>>("progress");
        QTest::addColumn<QList<Button>>("buttons");
        // A total of 0 would give the progress bar no range, so {0, 0} is shown as {0, 1}: empty,
        // but valid. Real counts such as {3, 10} pass unchanged.
        QTest::newRow("nothing counted yet")
            << SyncInitialImport::Phase(SyncInitialImport::Progress{0, 0, QStringLiteral("Reading your profile…")})
            << "sync.initial_import.title" << "arrow.down.circle" << std::optional(Progress{0, 1}) << QList<Button>{};
        QTest::newRow("three of ten")
            << SyncInitialImport::Phase(SyncInitialImport::Progress{3, 10, QStringLiteral("Entries 3 of 10")})
            << "sync.initial_import.title" << "arrow.down.circle" << std::optional(Progress{3, 10})
            << QList<Button>{};
        // A finished import carries no counts and shows a full bar, {1, 1}. A failed one has no
        // bar at all, which differs from an empty one.
        QTest::newRow("complete") << SyncInitialImport::Phase(SyncInitialImport::Complete{QStringLiteral("Done.")})
                                  << "sync.initial_import.complete.title" << "checkmark.circle.fill"
                                  << std::optional(Progress{1, 1}) << QList<Button>{Button::done};
        QTest::newRow("failed") << SyncInitialImport::Phase(SyncInitialImport::Failed{QStringLiteral("Offline")})
                                << "sync.initial_import.failed.title" << "exclamationmark.triangle.fill"
                                << std::optional<Progress>() << QList<Button>{Button::disconnect, Button::retry};
    }
    void showsThePhase()
    {
        QFETCH(SyncInitialImport::Phase, phase);
        QFETCH(QString, titleKey);
        SyncSettingsScene scene(SyncProviderKind::harvest, true);
        InitialImportSheetModel sheet(*scene.sync);
        QVERIFY(!sheet.isPresented());
        QSignalSpy changes(&sheet, &InitialImportSheetModel::changed);
        scene.harvest->initialImportValue = importIn(phase);
        // Setting the value alone tells nobody; the sheet learns of it through this report.
        scene.harvest->report();
        QVERIFY(changes.size() >= 1);
        QVERIFY(sheet.isPresented());
        QCOMPARE(sheet.title(), localizedText(titleKey, {localizedText(QStringLiteral("sync.provider.harvest"))}));
        // Each kind of phase carries a message, so one generic visitor reads it from whichever is
        // held.
        QCOMPARE(sheet.status(), std::visit([](const auto &shown) { return shown.message; }, phase));
        QTEST(sheet.symbol(), "symbol");
        QTEST(sheet.progress(), "progress");
        QTEST(sheet.buttons(), "buttons");
    }

    void buttonsReachTheActiveProvider()
    {
        SyncSettingsScene scene(SyncProviderKind::harvest, true);
        InitialImportSheetModel sheet(*scene.sync);
        scene.harvest->initialImportValue = importIn(SyncInitialImport::Failed{QStringLiteral("Offline")});
        scene.harvest->report();
        // press() does not check the button against the phase: done is passed on although a failed
        // import does not offer it.
        sheet.press(Button::retry);
        sheet.press(Button::disconnect);
        sheet.press(Button::done);
        sheet.dismissedFromOutside();
        // Closing the sheet from outside counts as done, hence the two dismissals at the end.
        // Comparing the whole list also rules out extra calls.
        QCOMPARE(scene.harvest->calls, (QStringList{QStringLiteral("retryInitialImport"), QStringLiteral("disconnect"),
                                                    QStringLiteral("dismissInitialImport"),
                                                    QStringLiteral("dismissInitialImport")}));
        QCOMPARE(InitialImportSheetModel::buttonIdentifier(Button::retry), QStringLiteral("sync.initialImport.retry"));
    }

    // Only an import the provider reports is shown; a swap to a provider without one ends it.
    void followsTheProvider()
    {
        SyncSettingsScene scene(SyncProviderKind::harvest, true);
        InitialImportSheetModel sheet(*scene.sync);
        scene.harvest->initialImportValue = importIn(SyncInitialImport::Progress{1, 2, QString()});
        scene.harvest->report();
        QVERIFY(sheet.isPresented());
        // The provider is built from the profile's kind, so changing the kind takes effect with
        // the reload that follows.
        scene.host.profileList.first().kind = SyncProviderKind::local;
        scene.sync->reloadProvider(false);
        QVERIFY(!sheet.isPresented());
        // The old import must not linger in the texts of a hidden sheet.
        QVERIFY(sheet.title().isEmpty());
        QVERIFY(sheet.buttons().isEmpty());
    }
};

TICKWELL_TEST(InitialImportSheetModelTest)
#include "InitialImportSheetModelTest.moc"
