/*
 * Checks the table that maps dotted symbol names to icon names, both through single lookups and as
 * a whole. Lookups cover the icon name, the solid flag and the resource path derived from the
 * name; the walk over the full table guards the uniqueness that lookup by symbol relies on.
 */
#include "TestRegistry.h"
#include "theme/SymbolIcons.h"

#include <QSet>
#include <QTest>

class SymbolIconsTest : public QObject
{
    Q_OBJECT

private slots:
    // The ".fill" ending does not settle the solid flag: "plus.circle.fill" expects false while
    // "bolt.fill" expects true. It has to come from the entry, not from the name.
    void knownSymbols_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("solid");
        QTest::newRow("plus.circle.fill")
            << QStringLiteral("plus.circle.fill") << QStringLiteral("circle-plus") << false;
        QTest::newRow("bolt.fill") << QStringLiteral("bolt.fill") << QStringLiteral("zap") << true;
        QTest::newRow("trash") << QStringLiteral("trash") << QStringLiteral("trash-2") << false;
        QTest::newRow("circle.fill is solid") << QStringLiteral("circle.fill") << QStringLiteral("circle") << true;
        QTest::newRow("sync") << QStringLiteral("arrow.trianglehead.2.clockwise.rotate.90")
                              << QStringLiteral("refresh-cw") << false;
    }
    void knownSymbols()
    {
        QFETCH(QString, symbol);
        QFETCH(QString, icon);
        QFETCH(bool, solid);
        const auto found = SymbolIcons::lookup(symbol);
        QVERIFY(found);
        QCOMPARE(found->iconName, icon);
        QCOMPARE(found->solid, solid);
        // Compares the path as text, for example ":/icons/lucide/zap.svg" for "bolt.fill". It does
        // not open the resource, so a missing file would go unnoticed here.
        QCOMPARE(found->resourcePath(), QStringLiteral(":/icons/lucide/%1.svg").arg(icon));
    }

    void unknownSymbolHasNoIcon()
    {
        QCOMPARE(SymbolIcons::lookup(QStringLiteral("no.such.symbol")), std::nullopt);
        QCOMPARE(SymbolIcons::lookup(QString()), std::nullopt);
    }

    void tableIsWellFormed()
    {
        const auto &all = SymbolIcons::all();
        // Without a minimum size, an empty table would pass the loop below without checking
        // anything.
        QVERIFY(all.size() > 100);
        QSet<QString> symbols;
        for (const SymbolIcon &icon : all) {
            // Symbols must be unique, or a lookup could match two entries. Icon names may repeat,
            // so several symbols can share one icon.
            QVERIFY2(!symbols.contains(icon.symbol), qPrintable(icon.symbol));
            symbols.insert(icon.symbol);
            // Dots belong to symbol names. One in the icon name points to swapped columns or to an
            // ending such as ".svg", which the path adds itself.
            QVERIFY2(!icon.iconName.isEmpty() && !icon.iconName.contains(QLatin1Char('.')), qPrintable(icon.symbol));
        }
    }
};

TICKWELL_TEST(SymbolIconsTest)
#include "SymbolIconsTest.moc"
