/*
 * Checks the text formats an update passes through: the cask that announces a release, the version
 * strings with their order, and the JSON manifest. Most tests are tables that pair an input with
 * the expected result, and the cask rows also pin the exact log output. The log handler fills a
 * list shared by the tests, which is emptied after every row so that lines of one row cannot count
 * for the next. The version order is also tried on generated versions, to show that it holds
 * together beyond the chosen pairs.
 */
#include "TestRegistry.h"
#include "updater/AppVersion.h"
#include "updater/KelCaskFile.h"
#include "updater/ReleaseManifest.h"
#include "updater/UpdaterLog.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Several rows derive their input from this text by replacing a part of it, so its exact spelling
// matters: a replacement that finds nothing would leave the row testing the plain text.
const QString caskText = QStringLiteral(
    "cask 'tickwell' do\n"
    "  version '1.4.1,60'\n"
    "  sha256 'abc'\n"
    "  url 'https://example.com/tickwell.zip'\n"
    "  name 'Tickwell'\n"
    "end\n");

// "-" for none.
QString describe(const std::optional<AppVersion> &version)
{
    if (!version)
        return QStringLiteral("-");
    // Puts the parts back in one fixed notation, whatever separator the input used. A version of
    // 1.4.1 with suffix beta and build 60 gives "1.4.1-beta,60"; absent parts leave no separator
    // behind.
    QString text = version->version();
    if (version->suffix())
        text += QLatin1Char('-') + *version->suffix();
    if (version->build())
        text += QLatin1Char(',') + QString::number(*version->build());
    return text;
}

} // namespace

// The cask file, the version order and "update.json".
class ReleaseFormatsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The handler captures this object, so cleanup() has to remove it again before the object
        // goes away.
        UpdaterLog::setHandler([this](const QString &line) { m_log << line; });
    }
    void cleanup()
    {
        UpdaterLog::setHandler({});
        m_log.clear();
    }

    void caskFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("version"); // "-" when refused
        QTest::addColumn<QString>("logLine");

        QTest::newRow("usual") << caskText << "1.4.1,60"
                               << "";
        QTest::newRow("CRLF line ends") << QString(caskText).replace(QStringLiteral("\n"), QStringLiteral("\r\n"))
                                        << "1.4.1,60"
                                        << "";
        QTest::newRow("blank lines, indented end")
            << QStringLiteral("\n\ncask 'x'\n\n version '2.0'\nsha256 'a'\n url 'u'\n name 'n'\n   end\n\n") << "2.0"
            << "";
        QTest::newRow("three lines") << QStringLiteral("cask 'x'\nversion '1.0'\nend") << "-"
                                     << "The CaskFile is <4 lines long, which is too short";
        QTest::newRow("empty") << QString() << "-"
                               << "The CaskFile is <4 lines long, which is too short";
        // Only the beginnings of the first and last line are matched: "casket" starts with "cask"
        // and "endless" with "end". In the next row "cascade" differs at its fourth letter and is
        // refused.
        QTest::newRow("casket and endless pass")
            << QStringLiteral("casket\nversion '1.0'\nsha256 'a'\nurl 'u'\nname 'n'\nendless") << "1.0"
            << "";
        QTest::newRow("cascade fails") << QStringLiteral("cascade\nversion '1.0'\nsha256 'a'\nurl 'u'\nname 'n'\nend")
                                       << "-"
                                       << "The CaskFile does not start with 'cask' or does not end with 'end'";
        QTest::newRow("double quotes are no value")
            << QString(caskText).replace(QStringLiteral("url 'https://example.com/tickwell.zip'"),
                                         QStringLiteral("url \"https://example.com/tickwell.zip\""))
            << "-"
            << "Property 'url' expected on CaskFile, assuming CaskFile is invalid";
        // Both version and url are missing here, yet a single log line naming version is expected:
        // parsing stops at the first key it misses.
        QTest::newRow("first missing key is named")
            << QStringLiteral("cask 'x'\nsha256 'a'\nname 'n'\nend") << "-"
            << "Property 'version' expected on CaskFile, assuming CaskFile is invalid";
        // The second version line goes in just before "end". A repeated key replaces the earlier
        // value, so 9.9 is read instead of 1.4.1,60.
        QTest::newRow("later version wins")
            << QString(caskText).replace(QStringLiteral("end\n"), QStringLiteral("version '9.9'\nend\n")) << "9.9"
            << "";
    }
    void caskFile()
    {
        QFETCH(QString, text);
        QFETCH(QString, version);
        QFETCH(QString, logLine);
        const auto cask = KelCaskFile::parse(text);
        QCOMPARE(cask ? cask->version() : QStringLiteral("-"), version);
        // The whole log is compared, so a refusal must write exactly its one line and an accepted
        // cask must write nothing.
        QCOMPARE(m_log, logLine.isEmpty() ? QStringList() : QStringList{logLine});
        // These values belong to the unmodified text only; the other rows carry different urls or
        // names. The test on cask comes first because a refused text has no value to look into.
        if (cask && text == caskText) {
            QCOMPARE(cask->url(), QStringLiteral("https://example.com/tickwell.zip"));
            QCOMPARE(cask->properties.value(QStringLiteral("cask")), QStringLiteral("tickwell"));
        }
    }

    void parseVersion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("parsed");
        QTest::newRow("underscore build") << "1.4.0_57"
                                          << "1.4.0,57";
        QTest::newRow("comma build") << "1.4.0,57"
                                     << "1.4.0,57";
        QTest::newRow("two numbers") << "1.4"
                                     << "1.4";
        QTest::newRow("leading v") << "v1.4"
                                   << "1.4";
        QTest::newRow("suffix and build") << "1.4.1-beta,60"
                                          << "1.4.1-beta,60";
        // Up to three numbers are kept. What follows them and is not understood ends the version
        // without making it invalid, which is also why the next row yields 1.4.0 and loses its
        // build.
        QTest::newRow("fourth number dropped") << "1.4.0.3"
                                               << "1.4.0";
        QTest::newRow("upper-case suffix ends it") << "1.4.0-RC1,57"
                                                   << "1.4.0";
        // The number has twenty nines, above the largest unsigned 64-bit value of about 1.8e19.
        // The build is then dropped rather than wrapped or cut, and the version in front of it
        // survives.
        QTest::newRow("build beyond 64 bits") << "1.4.0_99999999999999999999"
                                              << "1.4.0";
        // One number is not enough for a version, whereas two are: "1.4" parses in a row above.
        QTest::newRow("year alone") << "2024"
                                    << "-";
        QTest::newRow("word") << "beta"
                              << "-";
    }
    void parseVersion()
    {
        QFETCH(QString, text);
        QFETCH(QString, parsed);
        QCOMPARE(describe(AppVersion::parse(text)), parsed);
    }

    void order_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("less");
        QTest::addColumn<bool>("equal");
        QTest::newRow("higher version, lower build") << "1.4.0,57"
                                                     << "1.4.1,50" << true << false;
        QTest::newRow("same version, higher build") << "1.4.0,57"
                                                    << "1.4.0,58" << true << false;
        QTest::newRow("identical") << "1.4.0,57"
                                   << "1.4.0,57" << false << true;
        // A higher build never makes an older version newer.
        QTest::newRow("older version, higher build") << "1.4.0,57"
                                                     << "1.3.9,60" << false << false;
        QTest::newRow("older version offered") << "1.3.9,60"
                                               << "1.4.0,57" << true << false;
        QTest::newRow("prefix orders first") << "1.2"
                                             << "1.2.0" << true << false;
        // Numbers are compared as numbers, so 10 is above 9. Compared as text, "1.10" would come
        // before "1.9".
        QTest::newRow("numbers by value") << "1.9"
                                          << "1.10" << true << false;
        // Both expectations are false: a version without a build is not below the same version
        // with build 0, and it is not equal to it either.
        QTest::newRow("absent build is not build 0") << "1.4.0"
                                                     << "1.4.0,0" << false << false;
    }
    void order()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(bool, less);
        QFETCH(bool, equal);
        // The results are dereferenced without a test, so every text in the order rows has to be
        // one that parses.
        const AppVersion a = *AppVersion::parse(left);
        const AppVersion b = *AppVersion::parse(right);
        QCOMPARE(a < b, less);
        QCOMPARE(a == b, equal);
    }

    void orderIsStrictAndAgreesWithEquality()
    {
        // The fixed seed produces the same versions on each run, so a failure here can be
        // repeated.
        QRandomGenerator random(55);
        QList<AppVersion> versions;
        for (int i = 0; i < 200; ++i) {
            // The ranges are small on purpose of the comparison: 36 number pairs, 4 choices for
            // the third number and 5 for the build give at most 720 texts, so 200 draws are likely
            // to hold duplicates and near neighbours. Second numbers up to 11 bring in the step
            // from 9 to 10.
            QString text = QStringLiteral("%1.%2").arg(random.bounded(3)).arg(random.bounded(12));
            if (random.bounded(2))
                text += QStringLiteral(".%1").arg(random.bounded(3));
            if (random.bounded(3))
                text += QStringLiteral(",%1").arg(random.bounded(4));
            versions << *AppVersion::parse(text);
        }
        for (const AppVersion &a : versions) {
            QVERIFY(!(a < a));
            for (const AppVersion &b : versions) {
                QVERIFY2(!(a < b && b < a), qPrintable(describe(a) + QStringLiteral(" / ") + describe(b)));
                // The converse is not asked for: two versions that order neither way may still be
                // unequal.
                if (a == b)
                    QVERIFY(!(a < b) && !(b < a));
                // Only ordered pairs go on to the innermost loop, which checks that a < b and b <
                // c give a < c. At most 200 * 199 / 2 = 19,900 pairs get there, so it makes no
                // more than 3,980,000 rounds.
                if (!(a < b))
                    continue;
                for (const AppVersion &c : versions) {
                    if (b < c)
                        QVERIFY2(a < c, qPrintable(describe(a) + QStringLiteral(" < ") + describe(c)));
                }
            }
        }
    }

    void manifestBytes()
    {
        // The quotation marks in the url force the encoder to escape. The comparison below is byte
        // for byte, so the order of the members and the spaces between them are part of the
        // format.
        const ReleaseManifest manifest{QStringLiteral("https://example.com/a \"b\".zip"), QStringLiteral("ABC")};
        QCOMPARE(manifest.encoded(),
                 QByteArray("{ \"url\": \"https://example.com/a \\\"b\\\".zip\", \"sha256\": \"ABC\" }"));
        const auto decoded = ReleaseManifest::decode(manifest.encoded());
        QVERIFY(decoded);
        QCOMPARE(decoded->url, manifest.url);
        QCOMPARE(decoded->sha256, manifest.sha256);
    }

    void manifestDecoding_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        // Members may come in another order and unknown ones are ignored, but both known ones have
        // to be strings: the next row's number is not converted to text.
        QTest::newRow("extra member") << QByteArray("{\"sha256\": \"a\", \"url\": \"u\", \"x\": 1}") << true;
        QTest::newRow("number digest") << QByteArray("{\"url\": \"u\", \"sha256\": 5}") << false;
        QTest::newRow("missing url") << QByteArray("{\"sha256\": \"a\"}") << false;
        QTest::newRow("not JSON") << QByteArray("url=u") << false;
        QTest::newRow("array") << QByteArray("[\"u\", \"a\"]") << false;
    }
    void manifestDecoding()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        QCOMPARE(ReleaseManifest::decode(json).has_value(), decodes);
    }

private:
    QStringList m_log;
};

TICKWELL_TEST(ReleaseFormatsTest)
#include "ReleaseFormatsTest.moc"
