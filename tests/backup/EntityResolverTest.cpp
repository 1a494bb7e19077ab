/*
 * Exercises how free-text names are turned into clients, projects and tasks. A name is reduced to
 * a key, the key is looked up, and a record is created only when nothing matches, so the key rules
 * are tested before the lookups that depend on them. Slots that touch records build their own
 * StoreFixture and resolver, which keeps the record counts independent of the order in which slots
 * run.
 */
#include "FixedClock.h"
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "backup/EntityResolver.h"

#include <QTest>

class EntityResolverTest : public QObject
{
    Q_OBJECT

private slots:
    // Both keys lower-case the name, but only the client key drops spaces, tabs and Unicode spaces
    // at the ends; line breaks survive in both. Qt Test runs nameKeys() once for each row.
    void nameKeys_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("clientKey");
        QTest::addColumn<QString>("projectKey");
        QTest::newRow("plain") << "Acme"
                               << "acme"
                               << "acme";
        QTest::newRow("spaces and tabs") << " \tAcme  "
                                         << "acme"
                                         << " \tacme  ";
        QTest::newRow("no-break space") << QStringLiteral("\u00A0Acme\u2003") << "acme"
                                        << QStringLiteral("\u00A0acme\u2003");
        QTest::newRow("line breaks stay") << "\nAcme\n"
                                          << "\nacme\n"
                                          << "\nacme\n";
        QTest::newRow("only spaces") << "   "
                                     << ""
                                     << "   ";
        QTest::newRow("not Latin") << QStringLiteral("ÄRGER") << QStringLiteral("ärger") << QStringLiteral("ärger");
    }
    void nameKeys()
    {
        QFETCH(QString, name);
        QFETCH(QString, clientKey);
        QFETCH(QString, projectKey);
        QCOMPARE(EntityResolver::clientNameKey(name), clientKey);
        QCOMPARE(EntityResolver::projectNameKey(name), projectKey);
    }

    void clientsShareOneRecordPerKey()
    {
        StoreFixture f;
        EntityResolver resolver(f.context);
        const auto acme = resolver.client(QStringLiteral("Acme"));
        QVERIFY(acme);
        QCOMPARE(resolver.client(QStringLiteral(" acme ")), acme);
        QCOMPARE(resolver.client(QStringLiteral("ACME")), acme);
        QCOMPARE(acme->name(), QStringLiteral("Acme"));
        QVERIFY(!resolver.client(std::nullopt));
        QVERIFY(!resolver.client(QString()));
        // A blank name is a name: its key is empty and every later blank name finds it.
        const auto blank = resolver.client(QStringLiteral("  "));
        QCOMPARE(resolver.client(QStringLiteral("\t")), blank);
        // Five successful lookups leave two records, Acme and the blank one. The two calls without
        // a name must add nothing.
        QCOMPARE(f.all<StoredClient>().size(), size_t(2));
    }

    void firstRecordOfAKeyWinsAtCreation()
    {
        StoreFixture f;
        const auto first = f.client(QStringLiteral("Acme"));
        const auto second = f.client(QStringLiteral(" ACME"));
        // Both records have the key "acme", so their order in this list decides which one a lookup
        // returns.
        EntityResolver resolver(f.context, {first, second});
        QCOMPARE(resolver.client(QStringLiteral("acme")), first);
    }

    void projectsByUntrimmedKeyTakeAClientOnce()
    {
        // createdAt() is compared for equality with a later AppClock::now(), which needs a clock
        // that stands still between the two calls.
        FixedClock clock(QDateTime(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC));
        StoreFixture f;
        EntityResolver resolver(f.context);
        const auto project = resolver.project(QStringLiteral("Acme"), nullptr);
        QVERIFY(project->isActive());
        QCOMPARE(project->colorHex(), std::optional(StoredProject::defaultColorHex(QStringLiteral("Acme"))));
        QCOMPARE(project->createdAt(), AppClock::now());
        QCOMPARE(resolver.project(QStringLiteral("acme"), nullptr), project);
        // The leading space stays in a project key, so this lookup creates a second project.
        QVERIFY(resolver.project(QStringLiteral(" Acme"), nullptr) != project);

        const auto c = resolver.client(QStringLiteral("C"));
        // "ACME" finds the project made above without a client, and the lookup fills in C. The
        // next one passes D, but a client already set is kept.
        QCOMPARE(resolver.project(QStringLiteral("ACME"), c)->client(), c);
        resolver.project(QStringLiteral("Acme"), resolver.client(QStringLiteral("D")));
        QCOMPARE(project->client(), c);
    }

    void tasksMatchWithoutCaseWithinTheirProject()
    {
        StoreFixture f;
        const auto site = f.project(QStringLiteral("Site"));
        const auto review = f.task(QStringLiteral("Review"), site);
        const auto other = f.project(QStringLiteral("Other"));
        EntityResolver resolver(f.context);
        QCOMPARE(resolver.task(QStringLiteral("review"), site), review);
        // The task key counts only inside its project, so the same name under another project
        // needs a new record.
        const auto created = resolver.task(QStringLiteral("review"), other);
        QVERIFY(created && created != review);
        QCOMPARE(created->project(), other);
        QCOMPARE(resolver.task(QStringLiteral("REVIEW"), other), created);
        QVERIFY(!resolver.task(QString(), site));
        QCOMPARE(resolver.existingTask(QStringLiteral("Design"), site), nullptr);
        // These are Review in Site and the one created in Other. existingTask() only searches, so
        // Design was not added.
        QCOMPARE(f.all<StoredTask>().size(), size_t(2));
    }
};

TICKWELL_TEST(EntityResolverTest)
#include "EntityResolverTest.moc"
