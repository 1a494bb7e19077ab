/*
 * Checks an ordering of texts in which runs of digits count as numbers, as version numbers need.
 * Each row is compared in both directions, so the results must be exactly -1, 0 or 1 and change
 * sign when the sides are swapped.
 */
#include "TestRegistry.h"
#include "text/NumericTextOrder.h"

#include <QTest>

class NumericTextOrderTest : public QObject
{
    Q_OBJECT

private slots:
    void orders_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<int>("order");

        // 10 is more than 9, though a plain text comparison would put the character 1 before 9.
        QTest::newRow("1.10 after 1.9") << "1.10"
                                        << "1.9" << 1;
        QTest::newRow("same version") << "2.3.1"
                                      << "2.3.1" << 0;
        QTest::newRow("downgrade") << "1.2"
                                   << "1.10" << -1;
        QTest::newRow("longer after its prefix") << "1.2.1"
                                                 << "1.2" << 1;
        // Equal in order does not mean equal as text: 01 and 1 are the same number.
        QTest::newRow("leading zeros") << "1.01"
                                       << "1.1" << 0;
        QTest::newRow("text before numbers") << "v2"
                                             << "v10" << -1;
        // These 21 digits do not fit in 64 bits, so converting them to an integer type would lose
        // the difference in the last digit.
        QTest::newRow("big numbers") << "1.123456789012345678901"
                                     << "1.123456789012345678900" << 1;
        QTest::newRow("letters") << "1.2b"
                                 << "1.2a" << 1;
        QTest::newRow("empty") << ""
                               << "0" << -1;
    }

    void orders()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(int, order);
        QCOMPARE(compareNumerically(left, right), order);
        QCOMPARE(compareNumerically(right, left), -order);
    }
};

TICKWELL_TEST(NumericTextOrderTest)
#include "NumericTextOrderTest.moc"
