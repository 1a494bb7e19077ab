/*
 * Covers the reading of quote files, from raw bytes to a list of quotes or a typed error. Two
 * tables feed parseQuotes: one with accepted input and the expected quotes, one with refused input
 * and the expected kind and line. The remaining tests cover the error texts, the size limit, and
 * loading through loadQuotes from disk and from the bundled resource.
 */
#include "TestRegistry.h"
#include "platform/FileAccessError.h"
#include "quotes/QuoteCSVError.h"
#include "quotes/QuotesFile.h"

#include <QTemporaryDir>
#include <QTest>

// Lets the error kind be a column type in the test tables. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(QuoteCSVError::Kind)

namespace {

using Quotes = QList<Quote>;

// A missing author becomes an empty optional, which does not compare equal to an author with empty
// text. Decoding as UTF-8 keeps the Greek row intact.
Quote q(const char *text, const char *author = nullptr)
{
    return Quote{QString::fromUtf8(text), author ? std::optional<QString>(QString::fromUtf8(author)) : std::nullopt};
}

} // namespace

class QuotesFileTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the function ending in _data first, then runs the test of the same name once
    // for each row.
    void parsesValidFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Quotes>("quotes");
        QTest::newRow("empty file") << QByteArray() << Quotes{};
        QTest::newRow("only blank lines") << QByteArray("\n  \n\t\n") << Quotes{};
        QTest::newRow("header only") << QByteArray("quote,author\n") << Quotes{};
        QTest::newRow("header in capitals with blanks")
            << QByteArray(" QUOTE , Author \nHi,Me\n") << Quotes{q("Hi", "Me")};
        QTest::newRow("quoted header") << QByteArray("\"quote\",\"author\"\nHi,Me") << Quotes{q("Hi", "Me")};
        // The comma is required even without an author; the same row without it is refused as an
        // invalid row in the table further down.
        QTest::newRow("trailing comma: no author")
            << QByteArray("quote,author\nStay hungry,\n") << Quotes{q("Stay hungry")};
        // Without the C++ escapes the field is "Say ""hi""". The outer quotes delimit it, and each
        // doubled quote inside stands for one.
        QTest::newRow("doubled quote") << QByteArray("quote,author\n\"Say \"\"hi\"\"\",Me\n")
                                       << Quotes{q("Say \"hi\"", "Me")};
        QTest::newRow("quoted comma") << QByteArray("quote,author\n\"One, two\",Me\n") << Quotes{q("One, two", "Me")};
        // A line end inside quotes belongs to the text, and CR LF is reduced to a single LF.
        QTest::newRow("quoted line end") << QByteArray("quote,author\n\"Line one\r\nline two\",Me\n")
                                         << Quotes{q("Line one\nline two", "Me")};
        QTest::newRow("fields trimmed") << QByteArray("quote,author\n  Be kind  ,  Anon  \n")
                                        << Quotes{q("Be kind", "Anon")};
        QTest::newRow("last row without line end") << QByteArray("quote,author\nA,B") << Quotes{q("A", "B")};
        QTest::newRow("last line of blanks") << QByteArray("quote,author\nA,B\n   ") << Quotes{q("A", "B")};
        // Two marks in a row are skipped. If either were left in place, the first header field
        // would no longer match.
        QTest::newRow("byte order marks")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFquote,author\nA,B\n") << Quotes{q("A", "B")};
        // A lone carriage return ends a line too, so the two in a row make a blank line, which is
        // skipped.
        QTest::newRow("carriage returns only")
            << QByteArray("quote,author\rA,B\r\rC,D\r") << Quotes{q("A", "B"), q("C", "D")};
        QTest::newRow("unicode") << QByteArray("quote,author\nΓνῶθι σεαυτόν,Θαλῆς\n")
                                 << Quotes{q("Γνῶθι σεαυτόν", "Θαλῆς")};
        QTest::newRow("blank rows between quotes")
            << QByteArray("\n\nquote,author\n\nA,\n\n\"B\",C\n") << Quotes{q("A"), q("B", "C")};
    }
    void parsesValidFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Quotes, quotes);
        QCOMPARE(QuotesFile::parseQuotes(bytes), quotes);
    }

    void refusesInvalidFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QuoteCSVError::Kind>("kind");
        QTest::addColumn<int>("line");
        using K = QuoteCSVError::Kind;
        QTest::newRow("no header") << QByteArray("Stay hungry,Steve\n") << K::invalidHeader << 0;
        QTest::newRow("header with three fields") << QByteArray("quote,author,year\n") << K::invalidHeader << 0;
        QTest::newRow("row without comma") << QByteArray("quote,author\nStay hungry\n") << K::invalidRow << 2;
        QTest::newRow("row with three fields") << QByteArray("quote,author\nA,B,C\n") << K::invalidRow << 2;
        // Blank lines are skipped but still counted: header 1, blank 2, A,B 3, and the faulty row
        // 4.
        QTest::newRow("blank text, line of the row")
            << QByteArray("quote,author\n\nA,B\n   ,Someone\n") << K::invalidRow << 4;
        QTest::newRow("row start line after a quoted line end")
            << QByteArray("quote,author\n\"two\nlines\",X\n,Y\n") << K::invalidRow << 4;
        QTest::newRow("same lines with carriage returns")
            << QByteArray("quote,author\r\"two\rlines\",X\r,Y\r") << K::invalidRow << 4;
        // A quote may open a field only as its first character. The blank before it makes this an
        // unquoted field, where a quote is not allowed.
        QTest::newRow("blank before a quote") << QByteArray("quote,author\nA, \"B\"\n") << K::invalidSyntax << 2;
        QTest::newRow("text after a closing quote") << QByteArray("quote,author\n\"A\"x,B\n") << K::invalidSyntax << 2;
        QTest::newRow("quote inside a field") << QByteArray("quote,author\nA\"B,C\n") << K::invalidSyntax << 2;
        // The reported line is 3, where the unfinished row starts, not the line where the input
        // runs out.
        QTest::newRow("ends inside quotes")
            << QByteArray("quote,author\nA,B\n\"open\nand on\n") << K::invalidSyntax << 3;
        // 0xC3 announces a two-byte character, but 0x28 can't be its second byte. The file is
        // refused instead of being read with replacement characters.
        QTest::newRow("not UTF-8") << QByteArray("quote,author\n\xC3\x28,B\n") << K::invalidEncoding << 0;
        // These three bytes would decode to U+D800, a surrogate, which UTF-8 does not permit.
        QTest::newRow("encoded surrogate") << QByteArray("quote,author\n\xED\xA0\x80,B\n") << K::invalidEncoding << 0;
        // A pair of quotes makes a field, so this is a row with one empty field and not a blank
        // line to be skipped.
        QTest::newRow("empty quoted row") << QByteArray("quote,author\n\"\"\n") << K::invalidRow << 2;
    }
    void refusesInvalidFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QuoteCSVError::Kind, kind);
        QFETCH(int, line);
        try {
            QuotesFile::parseQuotes(bytes);
            QFAIL("an invalid file was read");
        } catch (const QuoteCSVError &error) {
            QCOMPARE(error.kind(), kind);
            QCOMPARE(error.line(), line);
        }
    }

    void errorTextsCarryTheLine()
    {
        const QString text = QuoteCSVError::invalidRow(12).localizedDescription();
        QVERIFY2(text.contains(QStringLiteral("12")), qPrintable(text));
        // A text that still contains its key means that the lookup found no translation.
        QVERIFY(!text.contains(QStringLiteral("quotes.error")));
        for (const auto &error : {QuoteCSVError::invalidEncoding(), QuoteCSVError::invalidHeader(),
                                  QuoteCSVError::tooLarge(), QuoteCSVError::missingBundle()})
            QVERIFY2(!error.localizedDescription().startsWith(QStringLiteral("quotes.")), qPrintable(error.key()));
    }

    void sizeLimit()
    {
        QByteArray exact = "quote,author\nA,B\n";
        // The first two lines take 17 bytes and blanks fill the rest up to the limit. A last line
        // of blanks is ignored, so the content stays valid and only its size is tested.
        exact.append(QByteArray(QuotesFile::maximumSize - exact.size(), ' '));
        QCOMPARE(QuotesFile::parseQuotes(exact), Quotes{q("A", "B")});
        try {
            QuotesFile::parseQuotes(exact + " ");
            QFAIL("a file over the limit was read");
        } catch (const QuoteCSVError &error) {
            QCOMPARE(error.kind(), QuoteCSVError::Kind::tooLarge);
        }

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The bytes up to the limit are valid on their own. A loader that silently stopped there
        // would return one quote, so the exception proves that the excess is noticed.
        file.write(exact + "more bytes");
        // Closing writes out what is still buffered, so loadQuotes sees the full length.
        file.close();
        QVERIFY_THROWS_EXCEPTION(QuoteCSVError, QuotesFile::loadQuotes(path));
    }

    // A file that can't be read raises a different exception type from one with bad content, so
    // callers can tell the two apart.
    void loadingAMissingFileFails()
    {
        QVERIFY_THROWS_EXCEPTION(FileAccessError, QuotesFile::loadQuotes(QStringLiteral("/nonexistent/quotes.csv")));
    }

    // The path starting with a colon names a resource compiled into the program, so this checks
    // the list that is shipped with it.
    void theBundledQuotesAreValid()
    {
        const QList<Quote> quotes = QuotesFile::loadQuotes(QStringLiteral(":/quotes.csv"));
        QVERIFY(quotes.size() >= 10);
        for (const Quote &quote : quotes)
            QVERIFY(!quote.text.isEmpty());
    }
};

TICKWELL_TEST(QuotesFileTest)
#include "QuotesFileTest.moc"
