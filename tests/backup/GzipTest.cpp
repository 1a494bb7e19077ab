/*
 * Checks gzip packing and unpacking against bytes built by hand, against zlib's own gzip mode and
 * against the gzip program. Using outside implementations matters because a round trip alone would
 * not notice a mistake made the same way in both directions. Helpers build members with chosen
 * header fields and reduce a decompression to the kind of error it throws. The tables then cover
 * header parsing, damaged data and the limit on the inflated size.
 */
#include "TestRegistry.h"
#include "backup/Gzip.h"
#include "backup/GzipError.h"

#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <zlib.h>

// Lets the enum be stored in a QVariant, which the QTest columns and QFETCH below need.
Q_DECLARE_METATYPE(GzipError::Kind)

namespace {

// Room enough for every input here that is not about the cap.
constexpr qsizetype roomy = 16 * 1024 * 1024;

// zlib's deflate with the given window bits: negative for a raw stream, 31 for zlib's own gzip.
QByteArray zlibDeflate(const QByteArray &input, int level, int windowBits)
{
    z_stream stream{};
    deflateInit2(&stream, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() is asked after deflateInit2(), so it allows for the chosen wrapper. With that
    // much room one deflate() call with Z_FINISH completes the stream.
    QByteArray out(int(deflateBound(&stream, uLong(input.size()))) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.data()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    // The buffer was sized for the worst case; total_out is what was really written.
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

QByteArray rawDeflate(const QByteArray &input)
{
    // Negative window bits leave out zlib's own header and trailer, since member() writes both
    // itself.
    return zlibDeflate(input, Z_DEFAULT_COMPRESSION, -MAX_WBITS);
}

QByteArray littleEndian32(quint32 value)
{
    QByteArray out;
    // The lowest byte goes first, as the gzip trailer stores its numbers: 1000 is 0x03E8 and
    // becomes e8 03 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((value >> shift) & 0xFF));
    return out;
}

// A member around "hello" with the given flag byte and the header fields placed after the fixed header.
QByteArray member(unsigned char flags, const QByteArray &headerFields, const QByteArray &payload = "hello")
{
    QByteArray out = QByteArray::fromHex("1f8b08");
    out.append(char(flags));
    // Four bytes of time and one of extra flags, all zero. With the system byte after them the
    // fixed header is 10 bytes long, and optional fields start at offset 10.
    out.append(QByteArray(5, '\0'));
    out.append(char(0x03));
    out.append(headerFields);
    out.append(rawDeflate(payload));
    // CRC and length describe the payload before compression, and the CRC comes first.
    out.append(littleEndian32(Gzip::crc32(payload)));
    out.append(littleEndian32(quint32(payload.size())));
    return out;
}

// zlib's own gzip mode, independent of the wrapper.
QByteArray zlibGzip(const QByteArray &input)
{
    return zlibDeflate(input, 9, 31);
}

QByteArray zlibGunzip(const QByteArray &input)
{
    z_stream stream{};
    inflateInit2(&stream, 31);
    // Fixed room of 1 MiB. A larger result does not reach Z_STREAM_END and comes back empty, so
    // inputs must stay below that.
    QByteArray out(1 << 20, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.data()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int rc = inflate(&stream, Z_FINISH);
    out.resize(rc == Z_STREAM_END ? qsizetype(stream.total_out) : 0);
    inflateEnd(&stream);
    return out;
}

// Builds 2000 numbered lines, 76,890 bytes in all: repetitive enough to compress well, and long
// enough that the packed form can be cut or overwritten in the middle.
QByteArray sampleText()
{
    QByteArray text;
    for (int i = 0; i < 2000; ++i)
        text += "{\"notes\" : \"line " + QByteArray::number(i) + " with a/solidus\"}\n";
    return text;
}

// Returns the kind of the GzipError thrown, or nullopt when decompression succeeds. The inflated
// bytes are dropped, so content has to be compared elsewhere.
std::optional<GzipError::Kind> errorOf(const QByteArray &input, qsizetype maximumSize = roomy)
{
    try {
        Gzip::decompress(input, maximumSize);
    } catch (const GzipError &error) {
        return error.kind();
    }
    return std::nullopt;
}

} // namespace

class GzipTest : public QObject
{
    Q_OBJECT

private slots:
    void compressWritesTheFixedHeaderAndTrailer()
    {
        const QByteArray input = sampleText();
        const QByteArray packed = Gzip::compress(input);
        // Flags, time and extra flags are zero and the system byte is ff, so the header depends on
        // neither the moment nor the machine.
        QCOMPARE(packed.left(10), QByteArray::fromHex("1f8b08000000000000ff"));
        QCOMPARE(packed.right(4), littleEndian32(quint32(input.size())));
        // The trailer is the last 8 bytes: the CRC at size - 8, then the length at size - 4.
        QCOMPARE(packed.mid(packed.size() - 8, 4), littleEndian32(Gzip::crc32(input)));
        QCOMPARE(Gzip::decompress(packed, roomy), input);
        QCOMPARE(Gzip::decompress(Gzip::compress(QByteArray()), roomy), QByteArray());
    }

    void crc32MatchesTheStandardCheckValue()
    {
        QCOMPARE(Gzip::crc32("123456789"), quint32(0xCBF43926));
        QCOMPARE(Gzip::crc32(QByteArray()), quint32(0));
    }

    // Two bytes are enough for true, so a positive answer does not mean that decompress() will
    // accept the data.
    void isGzipLooksAtTheMagicOnly_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("expected");
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("one byte") << QByteArray::fromHex("1f") << false;
        QTest::newRow("magic") << QByteArray::fromHex("1f8b") << true;
        QTest::newRow("json") << QByteArray("{}") << false;
    }
    void isGzipLooksAtTheMagicOnly()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, expected);
        QCOMPARE(Gzip::isGzip(bytes), expected);
    }

    void headerTable_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<GzipError::Kind>("error");

        const QByteArray empty = member(0, {}, QByteArray());
        // The magic and method are right here, but 18 bytes are too few, and that is reported as
        // notGzip rather than truncated.
        QTest::newRow("18 bytes") << QByteArray::fromHex("1f8b08") + QByteArray(15, '\0') << false
                                  << GzipError::Kind::notGzip;
        QTest::newRow("wrong magic") << QByteArray::fromHex("1f8c") + member(0, {}).mid(2) << false
                                     << GzipError::Kind::notGzip;
        QByteArray method7 = member(0, {});
        method7[2] = 7;
        QTest::newRow("method not deflate") << method7 << false << GzipError::Kind::notGzip;
        // A 10-byte header, 2 bytes of header CRC and an 8-byte trailer need 20 bytes, one more
        // than there are.
        QTest::newRow("FHCRC on 19 bytes")
            << QByteArray::fromHex("1f8b0802") + QByteArray(15, '\0') << false << GzipError::Kind::truncated;
        QTest::newRow("FNAME without terminator")
            << QByteArray::fromHex("1f8b0808000000000003") + QByteArray(12, 'x') << false << GzipError::Kind::truncated;
        // The extra field claims 8 bytes from offset 12 and would end at 20. The input has 22
        // bytes, but the trailer starts at 14, so fields are measured against the trailer and not
        // against the end.
        QTest::newRow("FEXTRA into the trailer")
            << QByteArray::fromHex("1f8b0804000000000003") + QByteArray::fromHex("0800") + QByteArray(10, '\0') << false
            << GzipError::Kind::truncated;
        QTest::newRow("FCOMMENT without terminator")
            << QByteArray::fromHex("1f8b0810000000000003") + QByteArray(12, 'c') << false << GzipError::Kind::truncated;
        // In accepted rows the error column is only a filler; headerTable() does not look at it.
        QTest::newRow("no flags") << member(0, {}) << true << GzipError::Kind::notGzip;
        QTest::newRow("empty payload") << empty << true << GzipError::Kind::notGzip;
        QTest::newRow("FEXTRA") << member(0x04, QByteArray::fromHex("0300") + "abc") << true
                                << GzipError::Kind::notGzip;
        // The explicit length keeps the terminating zero byte: 11 characters and the zero make 12.
        // Without it the QByteArray would stop before the zero and the name would have no end.
        QTest::newRow("FNAME") << member(0x08, QByteArray("backup.json\0", 12)) << true << GzipError::Kind::notGzip;
        QTest::newRow("FCOMMENT") << member(0x10, QByteArray("note\0", 5)) << true << GzipError::Kind::notGzip;
        // These two bytes and the 0000 in the next row must both pass, so the field is stepped
        // over whatever it holds.
        QTest::newRow("FHCRC") << member(0x02, QByteArray::fromHex("abcd")) << true << GzipError::Kind::notGzip;
        // 0x1E sets 0x02, 0x04, 0x08 and 0x10 together. The fields have to follow in the order
        // extra, name, comment, header CRC, which is not the order of the flag bits.
        QTest::newRow("all fields in order") << member(0x1E, QByteArray::fromHex("0200") + "xy" + QByteArray("n\0", 2)
                                                                 + QByteArray("c\0", 2) + QByteArray::fromHex("0000"))
                                             << true << GzipError::Kind::notGzip;
        // 0xE1 is FTEXT (0x01) plus the three reserved bits (0xE0). None of them adds a header
        // field, so the data still starts at offset 10.
        QTest::newRow("FTEXT and reserved bits ignored") << member(0xE1, {}) << true << GzipError::Kind::notGzip;
    }
    void headerTable()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, accepted);
        QFETCH(GzipError::Kind, error);
        const auto found = errorOf(input);
        if (accepted) {
            QVERIFY2(!found, "refused a valid member");
        } else {
            QVERIFY2(found, "accepted an invalid member");
            QCOMPARE(*found, error);
        }
    }

    void damagedDataIsRefused_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<GzipError::Kind>("error");
        const QByteArray good = Gzip::compress(sampleText());

        QByteArray badCrc = good;
        // XOR changes the byte whatever its value was, so the row cannot become a valid member by
        // chance.
        badCrc[badCrc.size() - 8] = char(badCrc[badCrc.size() - 8] ^ 0x01);
        QTest::newRow("trailer CRC altered") << badCrc << GzipError::Kind::checksumMismatch;
        QByteArray badLength = good;
        // The last byte is the highest of the length, so this shifts the claimed size by 2^30
        // while the CRC stays right. It shows that the length is compared too.
        badLength[badLength.size() - 1] = char(badLength[badLength.size() - 1] ^ 0x40);
        QTest::newRow("trailer length altered") << badLength << GzipError::Kind::checksumMismatch;
        QTest::newRow("trailer missing") << good.left(good.size() - 8) << GzipError::Kind::truncated;
        QTest::newRow("cut in the data") << good.left(good.size() / 2) << GzipError::Kind::truncated;
        QByteArray garbled = good;
        // Starting at 10 spares the header. The first 0xFF has both block type bits set, a type
        // that deflate reserves, so inflating fails before any checksum is compared.
        for (qsizetype i = 10; i < 40; ++i)
            garbled[i] = char(0xFF);
        QTest::newRow("garbled deflate data") << garbled << GzipError::Kind::corrupt;
        // "junk" does not begin with the gzip magic, so it cannot be read as another member,
        // unlike the joined members tested further down.
        QTest::newRow("garbage after the member") << good + "junk" << GzipError::Kind::trailingData;
    }
    void damagedDataIsRefused()
    {
        QFETCH(QByteArray, input);
        QFETCH(GzipError::Kind, error);
        const auto found = errorOf(input);
        QVERIFY2(found, "damaged data was returned");
        QCOMPARE(*found, error);
    }

    void theCapBoundsTheInflatedSize_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<qsizetype>("maximumSize");
        QTest::addColumn<bool>("accepted");
        const QByteArray thousand(1000, 'a');
        QTest::newRow("exactly the cap") << Gzip::compress(thousand) << qsizetype(1000) << true;
        QTest::newRow("one byte over") << Gzip::compress(thousand + 'a') << qsizetype(1000) << false;
        // Each member stays under the limit with 600 bytes, but together they make 1200. The limit
        // holds for the whole output, not for each member.
        QTest::newRow("members add up beyond it")
            << Gzip::compress(thousand.left(600)) + Gzip::compress(thousand.left(600)) << qsizetype(1000) << false;
        QTest::newRow("empty with no room") << Gzip::compress(QByteArray()) << qsizetype(0) << true;
        // The trailer's length is the sender's word: a bomb that claims little is still stopped.
        QByteArray understated = Gzip::compress(QByteArray(16 * 1024 * 1024, 0));
        // The trailer now claims 10 bytes for 16 MiB of data. The expected error is tooLarge and
        // not checksumMismatch, so the limit must act during inflation, before the trailer is
        // compared.
        understated.replace(understated.size() - 4, 4, littleEndian32(10));
        QTest::newRow("trailer understates a bomb") << understated << qsizetype(1024 * 1024) << false;
    }
    void theCapBoundsTheInflatedSize()
    {
        QFETCH(QByteArray, input);
        QFETCH(qsizetype, maximumSize);
        QFETCH(bool, accepted);
        const auto found = errorOf(input, maximumSize);
        if (accepted)
            QVERIFY2(!found, "refused within the cap");
        else
            QCOMPARE(found, std::optional(GzipError::Kind::tooLarge));
    }

    void tooLargeSaysTheLimit()
    {
        try {
            Gzip::decompress(Gzip::compress(QByteArray(3 * 1024 * 1024, 'x')), 2 * 1024 * 1024);
            // Reached only if nothing was thrown; without it a missing exception would let the
            // test pass.
            QFAIL("inflated beyond the cap");
        } catch (const GzipError &error) {
            QCOMPARE(error.kind(), GzipError::Kind::tooLarge);
            QCOMPARE(error.key(), QStringLiteral("backup.error.gzip.too_large"));
            // The expected size is formatted with the default QLocale, as its wording and
            // separators vary between systems.
            QVERIFY2(error.localizedDescription().contains(QLocale().formattedDataSize(2 * 1024 * 1024)),
                     qPrintable(error.localizedDescription()));
        }
    }

    void concatenatedMembersInflateInOrder()
    {
        // The space belongs to the first member, so a swapped order or a lost member changes the
        // result.
        const QByteArray joined = Gzip::compress("first ") + Gzip::compress("second");
        QCOMPARE(Gzip::decompress(joined, roomy), QByteArray("first second"));
    }

    void interoperatesWithZlibGzipMode()
    {
        const QByteArray input = sampleText();
        // zlib packs here and Gzip unpacks; the next line goes the other way, so a failure tells
        // which direction broke.
        QCOMPARE(Gzip::decompress(zlibGzip(input), roomy), input);
        QCOMPARE(zlibGunzip(Gzip::compress(input)), input);
    }

    void interoperatesWithTheGzipTool()
    {
        const QString gzip = QStandardPaths::findExecutable(QStringLiteral("gzip"));
        if (gzip.isEmpty())
            QSKIP("gzip is not installed");
        // The directory and both files in it are removed when the slot returns, even if a check
        // fails midway.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray input = sampleText();

        // Ours → gzip -d
        const QString ours = dir.filePath(QStringLiteral("ours.json.gz"));
        QFile file(ours);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Gzip::compress(input));
        // Closing flushes the buffered bytes to disk; gzip runs as a separate process and could
        // otherwise read an incomplete file.
        file.close();
        QProcess unpack;
        unpack.start(gzip, {QStringLiteral("-d"), QStringLiteral("-c"), ours});
        QVERIFY(unpack.waitForFinished(10000));
        QCOMPARE(unpack.exitCode(), 0);
        QCOMPARE(unpack.readAllStandardOutput(), input);

        // gzip -c (with the original name stored, so FNAME is set) → ours
        const QString plain = dir.filePath(QStringLiteral("theirs.json"));
        QFile plainFile(plain);
        QVERIFY(plainFile.open(QIODevice::WriteOnly));
        plainFile.write(input);
        plainFile.close();
        QProcess pack;
        pack.start(gzip, {QStringLiteral("-N"), QStringLiteral("-c"), plain});
        QVERIFY(pack.waitForFinished(10000));
        QCOMPARE(pack.exitCode(), 0);
        const QByteArray theirs = pack.readAllStandardOutput();
        // Byte 3 holds the flags. If the tool had stored no name, the decompression below would
        // pass without ever stepping over a real FNAME field.
        QVERIFY(static_cast<unsigned char>(theirs[3]) & 0x08);
        QCOMPARE(Gzip::decompress(theirs, roomy), input);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output is included after it, on the next
// line.
TICKWELL_TEST(GzipTest)
#include "GzipTest.moc"
