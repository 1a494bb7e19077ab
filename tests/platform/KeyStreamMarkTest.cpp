#include "TestRegistry.h"
#include "platform/KeyStreamMark.h"

#include <QTest>

// Which keys were typed after a hot key's press is told by the X server's times, 32-bit
// milliseconds that wrap around; at the press's own time, by the keys read before it.
class KeyStreamMarkTest : public QObject
{
    Q_OBJECT

private slots:
    void keysAreOrderedByTheirServerTime_data()
    {
        QTest::addColumn<quint32>("pressTime");
        QTest::addColumn<quint64>("keyTime");
        QTest::addColumn<quint32>("keyCode");
        QTest::addColumn<bool>("keyPress");
        QTest::addColumn<bool>("after");

        QTest::newRow("a millisecond later") << 5000u << quint64(5001) << 38u << true << true;
        QTest::newRow("a millisecond earlier") << 5000u << quint64(4999) << 38u << true << false;
        QTest::newRow("later, over the wrap of the server's clock") << 0xFFFFFFF0u << quint64(0x5) << 38u << true << true;
        QTest::newRow("earlier, the press just after the wrap") << 0x5u << quint64(0xFFFFFFF0u) << 38u << true << false;
        QTest::newRow("same time, a key read before the press") << 5000u << quint64(5000) << 36u << true << false;
        QTest::newRow("same time, that key's release") << 5000u << quint64(5000) << 36u << false << true;
        QTest::newRow("same time, another key") << 5000u << quint64(5000) << 38u << true << true;
    }
    void keysAreOrderedByTheirServerTime()
    {
        QFETCH(quint32, pressTime);
        QFETCH(quint64, keyTime);
        QFETCH(quint32, keyCode);
        QFETCH(bool, keyPress);
        QFETCH(bool, after);
        // Return (36) was pressed and read just before the hot key, at the same server time.
        const KeyStreamMark mark{pressTime, {KeyStreamMark::Key{36u, true}}};
        QCOMPARE(mark.isAfter(keyTime, keyCode, keyPress), after);
    }
};

TICKWELL_TEST(KeyStreamMarkTest)
#include "KeyStreamMarkTest.moc"
