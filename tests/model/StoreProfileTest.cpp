/*
 * Checks how bestFuzzyMatch filters and orders store profiles by name. Plain name lists in the
 * data rows are turned into profiles, passed to the search, and turned back into names for the
 * comparison. Qt Test runs filtersProfiles once per row of filtersProfiles_data, and the columns
 * must be fetched with the same names and types.
 */
#include "TestRegistry.h"
#include "model/StoreProfile.h"

#include <QTest>

namespace {

QStringList names(const QList<StoreProfile> &profiles)
{
    QStringList result;
    for (const StoreProfile &profile : profiles)
        result.append(profile.name);
    return result;
}

QList<StoreProfile> profiles(const QStringList &profileNames)
{
    QList<StoreProfile> result;
    // A fresh random id per profile keeps two profiles with the same name apart, as in the row
    // that has ab twice.
    for (const QString &name : profileNames)
        result.append(StoreProfile{QUuid::createUuid(), name, SyncProviderKind::local, QDateTime(), std::nullopt});
    return result;
}

} // namespace

class StoreProfileTest : public QObject
{
    Q_OBJECT

private slots:
    void filtersProfiles_data()
    {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");

        const QStringList given{"Personal", "Client Work", "Demo", "Work"};
        QTest::newRow("best first, misses dropped") << given << "wo" << QStringList{"Work", "Client Work"};
        QTest::newRow("only spaces return the list") << given << "   " << given;
        QTest::newRow("empty returns the list") << given << "" << given;
        QTest::newRow("a newline is kept and scores 0 everywhere") << given << " \n " << given;
        QTest::newRow("query is trimmed of spaces and tabs") << given << "\t demo  " << QStringList{"Demo"};
        // A match at the start outranks a later one: a comes first in both ab entries and second
        // in ba, so ba drops to the end.
        QTest::newRow("equal scores keep their order")
            << QStringList{"ab", "ba", "ab"} << "a" << QStringList{"ab", "ab", "ba"};
        QTest::newRow("no match at all") << given << "zzz" << QStringList{};
    }
    void filtersProfiles()
    {
        QFETCH(QStringList, given);
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        const QList<StoreProfile> givenProfiles = profiles(given);
        const QList<StoreProfile> result = bestFuzzyMatch(givenProfiles, query);
        QCOMPARE(names(result), expected);
        // The same profiles come back, not copies with other ids.
        for (const StoreProfile &profile : result)
            QVERIFY(givenProfiles.contains(profile));
    }
};

TICKWELL_TEST(StoreProfileTest)
#include "StoreProfileTest.moc"
