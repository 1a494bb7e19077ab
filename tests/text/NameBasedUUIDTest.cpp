/*
 * Checks that a namespace and a name give the same version 5 UUID each time, in the standard's
 * layout. A published vector, a digest built by hand and the version and variant digits check the
 * result from separate sides. Further slots make sure that close names stay apart and that the
 * program's own namespace keeps its value.
 */
#include "TestRegistry.h"
#include "text/NameBasedUUID.h"

#include <QCryptographicHash>
#include <QTest>

namespace {
const QUuid dnsNamespace(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c8"));
}

class NameBasedUUIDTest : public QObject
{
    Q_OBJECT

private slots:
    void matchesTheRFCVector()
    {
        QCOMPARE(makeNameBasedUUID(dnsNamespace, "www.example.com"), QUuid("2ed6657d-e927-568b-95e1-2665a8aea6a2"));
    }

    void isStableAndVersionFive_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("ascii") << "acme";
        QTest::newRow("upper") << "Acme";
        QTest::newRow("non-ascii") << QString::fromUtf8("Café Ümlaut");
    }
    void isStableAndVersionFive()
    {
        QFETCH(QString, name);
        const QUuid id = makeNameBasedUUID(nameBasedUUIDNamespace(), name);
        QCOMPARE(makeNameBasedUUID(nameBasedUUIDNamespace(), name), id);
        QCOMPARE(id.version(), QUuid::Sha1);
        QCOMPARE(id.variant(), QUuid::DCE);
        const QString text = id.toString(QUuid::WithoutBraces);
        // In the 8-4-4-4-12 form, index 14 is the first digit of the third group, the version, and
        // index 19 the first of the fourth, the variant. Variant bits 10 leave only 8, 9, a or b
        // there.
        QCOMPARE(text.at(14), QChar('5'));
        QVERIFY(QString("89ab").contains(text.at(19)));
    }

    void hashesNamespaceThenUtf8Bytes()
    {
        // Built by hand: SHA-1 over the namespace's bytes and the name, version and variant set.
        const QString name = QString::fromUtf8("Zoë");
        // The namespace goes in as 16 bytes in network order, before the name. SHA-1 yields 20
        // bytes, of which a UUID keeps the first 16.
        QByteArray digest =
            QCryptographicHash::hash(nameBasedUUIDNamespace().toRfc4122() + name.toUtf8(), QCryptographicHash::Sha1)
                .left(16);
        // Puts 5 into the high four bits of byte 6 and binary 10 into the top two of byte 8,
        // keeping the rest: 0xE9 becomes 0x59, and 0xC7 becomes 0x87.
        digest[6] = char((digest[6] & 0x0F) | 0x50);
        digest[8] = char((digest[8] & 0x3F) | 0x80);
        QCOMPARE(makeNameBasedUUID(nameBasedUUIDNamespace(), name), QUuid::fromRfc4122(digest));
    }

    void distinguishesEveryByte()
    {
        const QUuid ns = nameBasedUUIDNamespace();
        QVERIFY(makeNameBasedUUID(ns, "Acme") != makeNameBasedUUID(ns, "acme"));
        QVERIFY(makeNameBasedUUID(ns, " acme") != makeNameBasedUUID(ns, "acme"));
        // Precomposed é against e + combining acute.
        QVERIFY(makeNameBasedUUID(ns, QString::fromUtf8("\xC3\xA9"))
                != makeNameBasedUUID(ns, QString::fromUtf8("e\xCC\x81")));
        QVERIFY(makeNameBasedUUID(ns, "acme") != makeNameBasedUUID(dnsNamespace, "acme"));
    }

    // The namespace is hashed into each id, so another value here would give the same names
    // different ids.
    void namespaceNeverChanges() { QCOMPARE(nameBasedUUIDNamespace(), QUuid("5d8c1f7a-3b2e-4c6d-9a41-7e0f2b8d6c53")); }
};

TICKWELL_TEST(NameBasedUUIDTest)
#include "NameBasedUUIDTest.moc"
