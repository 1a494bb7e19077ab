/*
 * Runs the clients form against a real model and store. A test usually inserts records through the
 * scene, commits so that the caches hold them, and then builds the form. Typed text goes in
 * through the form's setters and reaches a record only through a submit or commit call, so the
 * tests compare the form's row with the stored record. Those calls return a result that tests as
 * true on success and otherwise carries a reason key, whose localised text the form shows as the
 * error.
 */
#include "CatalogueScene.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "projects/ClientsForm.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Reads storedName because a row's name holds text still being typed, which would make the list
// follow uncommitted edits.
QStringList names(const ClientsForm &form)
{
    QStringList list;
    for (const auto &row : form.rows())
        list << row.storedName;
    return list;
}

} // namespace

// The clients tab's logic: adding, renaming and coding clients with their refusals, the order,
// the delete question and what a read-only profile shows.
class ClientsFormTest : public QObject
{
    Q_OBJECT

private slots:
    void addTrimsClearsAndRefusesACaseDuplicateKeepingTheText()
    {
        CatalogueScene s;
        ClientsForm form(s.f.model, s.access);
        form.setNewClientText(QStringLiteral("  Acme  "));
        QVERIFY(form.submitNewClient());
        // Gives work posted to the event loop a chance to run before the rows are read.
        CatalogueScene::settle();
        QCOMPARE(names(form), QStringList{QStringLiteral("Acme")});
        QCOMPARE(form.newClientText(), QString());

        form.setNewClientText(QStringLiteral("acme"));
        // The stored Acme blocks acme, so the clash is found without regard to case. The refused
        // text stays in the field for correction, and no second row appears.
        QCOMPARE(form.submitNewClient().reasonKey(), QStringLiteral("client.refusal.name_taken"));
        QCOMPARE(form.newClientText(), QStringLiteral("acme"));
        QCOMPARE(form.newClientError(), localizedText(QStringLiteral("client.refusal.name_taken")));
        QCOMPARE(form.rows().size(), 1);
    }

    void namesThatDifferByANumberAreListedByItsValue()
    {
        // Plain character order would put Client 10 first, because 1 sorts before 9. Inserting 10
        // before 9 also keeps insertion order from passing by chance.
        CatalogueScene s;
        s.client(QStringLiteral("Client 10"));
        s.client(QStringLiteral("Client 9"));
        s.commit();
        ClientsForm form(s.f.model, s.access);
        QCOMPARE(names(form), (QStringList{QStringLiteral("Client 9"), QStringLiteral("Client 10")}));
    }

    void renameRefusalsKeepTheTypedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << QString() << QStringLiteral("client.refusal.name_empty");
        // Blanks get the same refusal as an empty name, so the check looks at the trimmed text.
        QTest::newRow("blanks") << QStringLiteral("   ") << QStringLiteral("client.refusal.name_empty");
        QTest::newRow("other client in other case") << QStringLiteral("BETA") << QStringLiteral("client.refusal.name_taken");
    }

    void renameRefusalsKeepTheTypedText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        CatalogueScene s;
        const auto alpha = s.client(QStringLiteral("Alpha"));
        s.client(QStringLiteral("Beta"));
        s.commit();
        ClientsForm form(s.f.model, s.access);
        form.setNameText(alpha->id(), typed);
        QCOMPARE(form.commitName(alpha->id()).reasonKey(), reason);
        // After a refusal the record keeps its old name, while the row keeps the typed text and
        // carries the localised reason.
        QCOMPARE(alpha->name(), QStringLiteral("Alpha"));
        QCOMPARE(form.row(alpha->id())->name, typed);
        QCOMPARE(form.row(alpha->id())->error, localizedText(reason));
    }

    void renameStoresTheTrimmedNameAndEscapeRestores()
    {
        CatalogueScene s;
        const auto alpha = s.client(QStringLiteral("Alpha"));
        s.commit();
        ClientsForm form(s.f.model, s.access);
        form.setNameText(alpha->id(), QStringLiteral(" Omega "));
        QVERIFY(form.commitName(alpha->id()));
        QCOMPARE(alpha->name(), QStringLiteral("Omega"));
        // The row shows the name as stored, without the typed blanks, once the commit succeeds.
        QCOMPARE(form.row(alpha->id())->name, QStringLiteral("Omega"));

        form.setNameText(alpha->id(), QStringLiteral("Half typ"));
        // Drops the uncommitted text and goes back to the last committed name, which is now Omega
        // and not the original Alpha.
        form.restoreName(alpha->id());
        QCOMPARE(form.row(alpha->id())->name, QStringLiteral("Omega"));
    }

    void codeCommit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::newRow("empty is none") << QString() << std::optional<QString>();
        // Codes are not trimmed as names are: the blanks around X are stored. Only an empty text
        // turns into no code at all.
        QTest::newRow("blanks as typed") << QStringLiteral(" X ") << std::optional(QStringLiteral(" X "));
    }

    void codeCommit()
    {
        QFETCH(QString, typed);
        QFETCH(std::optional<QString>, stored);
        CatalogueScene s;
        // Starts with a code so that the empty row proves the commit clears it, not just that none
        // was ever set.
        const auto acme = s.client(QStringLiteral("Acme"), QStringLiteral("OLD"));
        s.commit();
        ClientsForm form(s.f.model, s.access);
        QCOMPARE(form.row(acme->id())->code, QStringLiteral("OLD"));
        form.setCodeText(acme->id(), typed);
        QVERIFY(form.commitCode(acme->id()));
        QCOMPARE(acme->code(), stored);
    }

    void typedTextSurvivesARebuild()
    {
        CatalogueScene s;
        const auto acme = s.client(QStringLiteral("Acme"));
        s.commit();
        ClientsForm form(s.f.model, s.access);
        form.setNameText(acme->id(), QStringLiteral("Acme Corp"));
        // The new client and the commit force the form to rebuild its rows while an edit is
        // pending. Finding two rows proves the rebuild took place, so the surviving text does not
        // come from an old list.
        s.client(QStringLiteral("Zeta"));
        s.commit();
        QCOMPARE(form.rows().size(), 2);
        QCOMPARE(form.row(acme->id())->name, QStringLiteral("Acme Corp"));
        QCOMPARE(acme->name(), QStringLiteral("Acme"));
    }

    void deleteMessageCountsProjects_data()
    {
        QTest::addColumn<int>("projects");
        QTest::addColumn<QString>("expected");
        // No projects, one project and several use separate strings, and only the last takes the
        // count as an argument.
        QTest::newRow("none") << 0 << localizedText(QStringLiteral("clients.delete.no_projects"), {QStringLiteral("Acme")});
        QTest::newRow("one") << 1 << localizedText(QStringLiteral("clients.delete.one_project"), {QStringLiteral("Acme")});
        QTest::newRow("three") << 3
                               << localizedText(QStringLiteral("clients.delete.projects"),
                                                {QStringLiteral("Acme"), QStringLiteral("3")});
    }

    void deleteMessageCountsProjects()
    {
        QFETCH(int, projects);
        QFETCH(QString, expected);
        CatalogueScene s;
        const auto acme = s.client(QStringLiteral("Acme"));
        for (int index = 0; index < projects; ++index)
            s.project(QStringLiteral("P%1").arg(index), acme);
        s.commit();
        ClientsForm form(s.f.model, s.access);
        const DeleteQuestion question = form.deleteQuestion(acme->id());
        // Guards the dereference of the optional message on the next line.
        QVERIFY(question.asks());
        QCOMPARE(*question.message, expected);
    }

    void confirmedDeleteKeepsTheProjectsAndTellsTheProvider()
    {
        CatalogueScene s;
        const auto acme = s.client(QStringLiteral("Acme"));
        const auto website = s.project(QStringLiteral("Website"), acme);
        s.commit();
        ClientsForm form(s.f.model, s.access);
        // Taken before the delete, so the later checks need not read the id from a deleted record.
        const QUuid id = acme->id();
        QVERIFY(form.confirmDelete(id));
        CatalogueScene::settle();
        QVERIFY(form.rows().isEmpty());
        // Deleting a client does not cascade: the project stays and merely loses its client. The
        // provider is told of the client alone.
        QVERIFY(!website->isDeleted());
        QCOMPARE(website->client(), nullptr);
        QCOMPARE(s.f.provider().recordedDeletions,
                 (QList<SyncRecordReference>{SyncRecordReference{SyncRecordKind::client, id}}));
        // Gone meanwhile: a late confirmation does nothing.
        QVERIFY(form.confirmDelete(id));
        QCOMPARE(s.f.provider().recordedDeletions.size(), 1);
    }

    void readOnlyShowsTheBannerAndRefusesEdits()
    {
        CatalogueScene s;
        const auto acme = s.client(QStringLiteral("Acme"));
        s.commit();
        ClientsForm form(s.f.model, s.access);
        // The spy has to exist before the access changes, or the signal would be missed.
        QSignalSpy changed(&form, &ClientsForm::changed);
        QVERIFY(!form.isReadOnly());
        QCOMPARE(form.bannerText(), QString());
        // A client exists here, so the wording of the empty text depends on access and not on
        // whether the list has rows.
        QCOMPARE(form.emptyText(), localizedText(QStringLiteral("clients.empty.editable")));

        s.setAccess(ProfileFeature::clients, FeatureAccess::readOnly);
        CatalogueScene::settle();
        QVERIFY(!changed.isEmpty());
        QVERIFY(form.isReadOnly());
        QVERIFY(!form.showsEditing());
        QCOMPARE(form.emptyText(), localizedText(QStringLiteral("clients.empty.read_only")));
        QCOMPARE(form.bannerText(),
                 localizedText(QStringLiteral("projects.read_only"), {localizedText(QStringLiteral("clients.title"))}));
        // A stale window's edit is refused by the model, and the record stays.
        form.setNameText(acme->id(), QStringLiteral("Other"));
        // Typing is still accepted by the form; the refusal comes at commit, and deletion is
        // refused with the same key.
        QCOMPARE(form.commitName(acme->id()).reasonKey(), QStringLiteral("catalogue.refusal.read_only"));
        QCOMPARE(form.confirmDelete(acme->id()).reasonKey(), QStringLiteral("catalogue.refusal.read_only"));
        QCOMPARE(acme->name(), QStringLiteral("Acme"));
        QVERIFY(!acme->isDeleted());
    }
};

TICKWELL_TEST(ClientsFormTest)
#include "ClientsFormTest.moc"
