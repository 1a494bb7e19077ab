/*
 * Checks two colour paths of a stored project: the optional colour parsed from the hex text it
 * holds, and the default hex derived from a name alone. The first test changes one project step by
 * step, so each check depends on the setter call just before it. The second runs its body once per
 * table row.
 */
#include "TestRegistry.h"
#include "model/StoredProject.h"
#include "text/ColorHelpers.h"

#include <QTest>

class StoredProjectTest : public QObject
{
    Q_OBJECT

private slots:
    void displayColor()
    {
        auto project =
            StoredProject::init(QUuid::createUuid(), QStringLiteral("Site"), std::nullopt, nullptr, true, std::nullopt);
        QCOMPARE(project->displayColor(), std::nullopt);
        project->setColorHex(QString());
        QCOMPARE(project->displayColor(), std::nullopt);
        // Five digits make no colour, so the result is no value, not a padded or shortened one.
        project->setColorHex(QStringLiteral("#12345"));
        QCOMPARE(project->displayColor(), std::nullopt);
        project->setColorHex(QStringLiteral("E5484D"));
        QCOMPARE(hexString(*project->displayColor()), std::optional<QString>(QStringLiteral("#E5484D")));
    }

    void defaultProjectColor_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hex");
        QTest::newRow("Internal") << "Internal"
                                  << "E93D82";
        QTest::newRow("abc") << "abc"
                             << "F76B15";
        // Letter case and surrounding whitespace, a line break included, must not change the
        // colour a name gets.
        QTest::newRow("ABC with blanks") << "  ABC \n"
                                         << "F76B15";
        QTest::newRow("empty") << ""
                               << "8E4EC6";
        QTest::newRow("blank") << "   "
                               << "8E4EC6";
        // The accented letter as one code point and as e plus a combining accent must give the
        // same colour.
        QTest::newRow("composed") << QStringLiteral("Caf\u00E9") << "30A46C";
        QTest::newRow("decomposed") << QStringLiteral("Cafe\u0301") << "30A46C";
    }
    void defaultProjectColor()
    {
        QFETCH(QString, name);
        QFETCH(QString, hex);
        QCOMPARE(StoredProject::defaultColorHex(name), hex);
    }
};

TICKWELL_TEST(StoredProjectTest)
#include "StoredProjectTest.moc"
