/*
 * Tests the record store's queries: a predicate and a sort must pick the same records whether they
 * run over unsaved objects or as SQL over stored rows. Further tests cover limits combined with
 * unsaved changes, unknown field names, values that contain SQL, and schema migrations. The
 * migration test works on a real file because its rows must outlive the container that wrote them.
 */
#include "Gadget.h"
#include "TestRegistry.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"
#include "platform/store/StoreError.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A fixed UTC instant; the samples also lie one second before and after it, to test the edge of a
// date comparison.
const QDateTime noon = QDateTime::fromString(QStringLiteral("2024-03-04T12:00:00Z"), Qt::ISODate);

StoreSchema gadgetSchema(int version = 1)
{
    return StoreSchema{version, {&Gadget::recordDescriptor()}, {}};
}

// The samples gather cases where C++ and SQL could disagree: absent values, an empty tag beside an
// absent one, names that differ only in case, and characters beyond ASCII and beyond 16 bits. Each
// call makes new objects, which the comparison test needs after it has deleted the previous ones.
std::vector<std::shared_ptr<Gadget>> sampleGadgets()
{
    return {
        Gadget::make(QStringLiteral("alpha"), 1, 1.5, true, noon, QStringLiteral("x")),
        Gadget::make(QStringLiteral("beta"), std::nullopt, 2.0, false, std::nullopt, std::nullopt),
        Gadget::make(QStringLiteral("Beta"), 3, std::nullopt, true, noon.addSecs(-1), QString()),
        Gadget::make(QStringLiteral(""), -4, -0.5, false, noon.addSecs(1), QStringLiteral("y")),
        Gadget::make(QStringLiteral("\u00e9clair"), 5, 5.0, true, std::nullopt, QStringLiteral("x")),
        Gadget::make(QStringLiteral("\U0001F600 smile"), 5, 7.25, false, noon, std::nullopt),
    };
}

QStringList names(const std::vector<std::shared_ptr<Gadget>> &gadgets)
{
    QStringList list;
    for (const auto &gadget : gadgets)
        list.append(gadget->name());
    return list;
}

} // namespace

Q_DECLARE_METATYPE(Predicate)

class PredicateTest : public QObject
{
    Q_OBJECT

private slots:
    // The same predicate and sort give the same records whether they are evaluated in memory
    // over unsaved inserts or by SQLite over saved rows.
    void memoryAndSqlAgree_data()
    {
        QTest::addColumn<Predicate>("predicate");
        QTest::newRow("all") << Predicate();
        QTest::newRow("none") << Predicate::never();
        QTest::newRow("equal text") << (field("name") == "beta");
        QTest::newRow("not equal text") << (field("name") != "beta");
        QTest::newRow("empty text") << (field("name") == "");
        QTest::newRow("text order") << (field("name") > "beta");
        QTest::newRow("non-ascii order") << (field("name") >= "\u00e9");
        // Comparing with an empty optional means "has no size" and selects beta. A plain SQL "=
        // NULL" would match nothing.
        QTest::newRow("null-safe equal") << (field("size") == std::optional<qint64>());
        // An absent size counts as different from 5, so four records match: sizes 1, 3, -4 and the
        // absent one.
        QTest::newRow("not equal counts absent") << (field("size") != qint64(5));
        QTest::newRow("less skips absent") << (field("size") < qint64(4));
        // This is not the complement of the row above. Sizes 1, 3 and -4 are below 4 and the two
        // fives are not, but beta has no size and belongs to neither: negating an unknown result
        // leaves it unknown.
        QTest::newRow("not less skips absent") << !(field("size") < qint64(4));
        // The whole number 2 is compared by value with real weights, so 2.0, 5.0 and 7.25 match.
        QTest::newRow("integer against real") << (field("weight") >= qint64(2));
        QTest::newRow("real") << (field("weight") < 1.75);
        QTest::newRow("bool") << field("active").isTrue();
        QTest::newRow("date") << (field("when") >= noon);
        QTest::newRow("is null") << field("tag").isNull();
        QTest::newRow("empty not null") << (field("tag") == "");
        QTest::newRow("in") << field("size").in(std::vector<qint64>{1, 5, 99});
        // Sizes 3, -4, 5 and 5 match; the absent size is unknown here too and is left out.
        QTest::newRow("not in skips absent") << !field("size").in(std::vector<qint64>{1});
        QTest::newRow("empty in") << field("size").in(std::vector<qint64>{});
        // For beta the size test is unknown, but it is inactive, and unknown or true is true, so
        // it is selected. Only alpha, active with size 1, drops out.
        QTest::newRow("or with unknown") << (field("size") > qint64(2) || field("active").isFalse());
        QTest::newRow("and of three") << (field("active").isTrue() && field("size").isNotNull() && field("tag") != "y");
        // Beta with the capital has no weight but has a date: unknown and true stays unknown, also
        // when negated, so it is left out. Lower-case beta has no date, which makes the inner part
        // false, so it is selected.
        QTest::newRow("not of and") << !(field("weight") > 1.0 && field("when").isNotNull());
    }
    void memoryAndSqlAgree()
    {
        QFETCH(Predicate, predicate);
        StoreContainer container(gadgetSchema(), QString());
        StoreContext &context = container.mainContext();
        for (const auto &gadget : sampleGadgets())
            context.insert(gadget);

        // No sort leaves ties, since tied records could come in a different order from each side.
        // Two samples have size 5, so that sort adds the name; weights and names are distinct
        // already.
        for (const auto &sort :
             {std::vector<SortDescriptor>{ascending("size"), ascending("name")},
              std::vector<SortDescriptor>{descending("weight")}, std::vector<SortDescriptor>{ascending("name")}}) {
            const FetchDescriptor descriptor(predicate, sort);
            // Read before save, so these answers come from the inserted objects and not from rows.
            const QStringList inMemory = names(context.fetch<Gadget>(descriptor));
            const qint64 countInMemory = context.fetchCount<Gadget>(descriptor);
            auto readOnly = container.makeReadOnlyContext();
            context.save();
            // A separate context holds none of the objects inserted above, so its answer has to
            // come from the saved rows.
            const QStringList inSql = names(readOnly->fetch<Gadget>(descriptor));
            QCOMPARE(inMemory, inSql);
            QCOMPARE(countInMemory, qint64(inSql.size()));
            // Saving must not change the main context's own count, for instance by counting a
            // record both as object and as row.
            QCOMPARE(context.fetchCount<Gadget>(descriptor), countInMemory);
            // Back to unsaved for the next sort.
            for (const auto &gadget : context.fetch<Gadget>())
                context.deleteRecord(gadget);
            context.save();
            for (const auto &gadget : sampleGadgets())
                context.insert(gadget);
        }
    }

    void limitCoversChangedRecordsThatLeftTheRange()
    {
        StoreContainer container(gadgetSchema(), QString());
        StoreContext &context = container.mainContext();
        for (int i = 0; i < 10; ++i)
            context.insert(
                Gadget::make(QStringLiteral("g%1").arg(i), i, std::nullopt, true, std::nullopt, std::nullopt));
        // Makes these stored rows, so that the renames below are unsaved changes on top of them.
        context.save();
        // The first three stored rows are changed so they sort last; the fetch must still fill its page.
        for (const auto &gadget : context.fetch<Gadget>(FetchDescriptor(Predicate(), {ascending("name")}, 3)))
            gadget->setName(QStringLiteral("z") + gadget->name());
        // In the database g0, g1 and g2 still sort first. A plain limit of 3 would fetch just
        // those, and all three now belong at the end as zg0 to zg2, leaving the page empty. The
        // fetch has to reach on to g3, g4 and g5.
        const auto page = context.fetch<Gadget>(FetchDescriptor(Predicate(), {ascending("name")}, 3));
        QCOMPARE(names(page), (QStringList{QStringLiteral("g3"), QStringLiteral("g4"), QStringLiteral("g5")}));
        // The reverse case: zg2 is the last name only in memory, as its row still says g2.
        const auto last = context.fetch<Gadget>(FetchDescriptor(Predicate(), {descending("name")}, 1));
        QCOMPARE(last.front()->name(), QStringLiteral("zg2"));
    }

    void unknownFieldIsAnError()
    {
        StoreContainer container(gadgetSchema(), QString());
        // The store is empty, so the error must come from the field name itself and not from
        // reading a record.
        QVERIFY_THROWS_EXCEPTION(StoreError,
                                 container.mainContext().fetch<Gadget>(FetchDescriptor(field("colour") == 1)));
        QVERIFY_THROWS_EXCEPTION(
            StoreError, container.mainContext().fetch<Gadget>(FetchDescriptor(Predicate(), {ascending("colour")})));
    }

    void valuesAreBoundNotSpliced()
    {
        StoreContainer container(gadgetSchema(), QString());
        StoreContext &context = container.mainContext();
        // Pasted into a statement, the quote would end the text and the rest would drop the table.
        // As a bound value it is found again by its exact text, and the second count shows the
        // table is still there.
        const QString hostile = QStringLiteral("x'); DROP TABLE \"Gadget\"; --");
        context.insert(Gadget::make(hostile, 1, std::nullopt, true, std::nullopt, std::nullopt));
        context.save();
        QCOMPARE(context.fetchCount<Gadget>(FetchDescriptor(field("name") == hostile)), qint64(1));
        QCOMPARE(context.fetchCount<Gadget>(), qint64(1));
    }

    void migrationsRunFromTheStoredVersion()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("gadgets.store"));
        {
            // The scope closes this container before the same file is opened with a newer schema.
            StoreContainer container(gadgetSchema(1), path);
            container.mainContext().insert(
                Gadget::make(QStringLiteral("old"), 1, std::nullopt, true, std::nullopt, std::nullopt));
            container.mainContext().save();
        }
        QStringList ran;
        StoreSchema next = gadgetSchema(3);
        // The file holds version 1 and the schema asks for 3, so step 2 and then step 3 must run.
        // Both write to ran by reference, so it has to outlive the containers that use this
        // schema.
        next.migrations = {
            {2, [&](QSqlDatabase &) { ran.append(QStringLiteral("2")); }},
            {3,
             [&](QSqlDatabase &database) {
                 ran.append(QStringLiteral("3"));
                 // Changes the row directly in SQL; the fetch below must already see the new name,
                 // so migrations have to finish before the container is used.
                 QSqlQuery(database).exec(QStringLiteral("UPDATE \"Gadget\" SET \"name\"='migrated'"));
             }},
        };
        {
            StoreContainer container(next, path);
            QCOMPARE(ran, (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
            QCOMPARE(container.mainContext().fetch<Gadget>().front()->name(), QStringLiteral("migrated"));
        }
        // The file is now at version 3, so opening it again with the same schema must run no step.
        ran.clear();
        StoreContainer again(next, path);
        QVERIFY(ran.isEmpty());
    }
};

TICKWELL_TEST(PredicateTest)
#include "PredicateTest.moc"
