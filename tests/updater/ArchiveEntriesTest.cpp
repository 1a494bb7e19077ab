/*
 * Feeds lists of entry names to ArchiveEntries::topFolder and compares the folder it returns, or
 * its refusal, with the row's expectation.
 */
#include "TestRegistry.h"
#include "updater/ArchiveEntries.h"

#include <QTest>

// Which archive listings are unpacked: one top folder and nothing that could land outside it.
class ArchiveEntriesTest : public QObject
{
    Q_OBJECT

private slots:
    void topFolder_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("top"); // "-" when refused
        QTest::newRow("one folder") << QStringList{"Tickwell/", "Tickwell/bin/tickwell"} << "Tickwell";
        QTest::newRow("parent segment") << QStringList{"Tickwell/", "Tickwell/../x"} << "-";
        QTest::newRow("leading parent") << QStringList{"../x"} << "-";
        QTest::newRow("absolute") << QStringList{"/etc/x"} << "-";
        QTest::newRow("backslash") << QStringList{"Tickwell\\..\\x"} << "-";
        QTest::newRow("two top folders") << QStringList{"Tickwell/a", "Other/b"} << "-";
        // One bad name refuses the whole listing, even beside a good one.
        QTest::newRow("empty name") << QStringList{"Tickwell/a", ""} << "-";
        QTest::newRow("dot top") << QStringList{"./x"} << "-";
        // An empty listing has no top folder to name, so it is refused too.
        QTest::newRow("nothing") << QStringList{} << "-";
    }
    void topFolder()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, top);
        // A refusal is an empty optional, turned into "-" to match the column.
        QCOMPARE(ArchiveEntries::topFolder(names).value_or(QStringLiteral("-")), top);
    }
};

TICKWELL_TEST(ArchiveEntriesTest)
#include "ArchiveEntriesTest.moc"
