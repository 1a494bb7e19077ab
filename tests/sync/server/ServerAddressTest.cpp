/*
 * Table-driven check of reachesSameServerAddress, which decides whether two URLs lead to one
 * server. Each row gives a stored URL, an opened URL and the expected verdict. Qt Test fills the
 * table first, then runs the check once per row, asking in both directions because the answer must
 * be symmetric. Rows expecting true differ in spelling alone; those expecting false change one
 * part that matters.
 */
#include "TestRegistry.h"
#include "sync/server/ServerAddress.h"

#include <QTest>

// Which spellings of a server's address name the server connected before: a spelling taken for the
// same server keeps the store's revisions, one taken for another uploads everything.
class ServerAddressTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with sameServer() through the _data suffix, so the two must be renamed
    // together.
    void sameServer_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<bool>("same");
        // Values are streamed in the order the columns were added, and their types must match the
        // columns.
        const auto row = [](const char *tag, const char *stored, const char *opened, bool same) {
            QTest::newRow(tag) << QString::fromLatin1(stored) << QString::fromLatin1(opened) << same;
        };
        row("the same text", "https://sync.example.test/api", "https://sync.example.test/api", true);
        row("a trailing slash", "https://sync.example.test/api", "https://sync.example.test/api/", true);
        row("no path and a slash", "https://sync.example.test", "https://sync.example.test/", true);
        row("the host in capitals", "https://sync.example.test/api", "https://SYNC.Example.TEST/api", true);
        row("the scheme in capitals", "https://sync.example.test/api", "HTTPS://sync.example.test/api", true);
        row("the host's final dot", "https://sync.example.test/api", "https://sync.example.test./api", true);
        row("https's port written out", "https://sync.example.test/api", "https://sync.example.test:443/api", true);
        row("http's port written out", "http://sync.example.test/api", "http://sync.example.test:80/api", true);
        row("a dot segment", "https://sync.example.test/api", "https://sync.example.test/x/../api", true);
        row("localhost for 127.0.0.1", "http://127.0.0.1:8080/api", "http://localhost:8080/api", true);
        row("::1 for LOCALHOST.", "http://LOCALHOST.:8080/api", "http://[::1]:8080/api", true);
        row("an IPv6 address written out", "http://[2001:db8::1]:8080", "http://[2001:0db8:0:0:0:0:0:1]:8080", true);

        row("another host", "https://sync.example.test/api", "https://sync2.example.test/api", false);
        row("a subdomain", "https://sync.example.test/api", "https://eu.sync.example.test/api", false);
        row("another port", "http://127.0.0.1:8080/api", "http://127.0.0.1:8081/api", false);
        // Both ports are written out as 8443, so the scheme alone must separate these.
        row("another scheme on the same port", "http://sync.example.test:8443", "https://sync.example.test:8443",
            false);
        // Port 443 is the default for https only; plain http means 80, so 80 is compared with 443.
        row("https's port on http", "http://sync.example.test/api", "http://sync.example.test:443/api", false);
        // "/api" is a text prefix of "/api2", so a bare prefix comparison would wrongly match.
        row("another path", "https://sync.example.test/api", "https://sync.example.test/api2", false);
        row("a path below", "https://sync.example.test/api", "https://sync.example.test/api/v2", false);
        row("another loopback address", "http://127.0.0.1:8080", "http://127.0.0.2:8080", false);
        row("this machine's name in the network", "http://localhost:8080", "http://192.0.2.7:8080", false);
        row("another user", "https://a@sync.example.test/api", "https://b@sync.example.test/api", false);
        row("a query", "https://sync.example.test/api?tenant=1", "https://sync.example.test/api?tenant=2", false);
    }
    void sameServer()
    {
        QFETCH(QString, stored);
        QFETCH(QString, opened);
        QFETCH(bool, same);
        // Strict parsing turns a malformed row into an invalid URL, which the check below reports
        // before any comparison.
        const QUrl first(stored, QUrl::StrictMode);
        const QUrl second(opened, QUrl::StrictMode);
        QVERIFY(first.isValid() && second.isValid());
        QCOMPARE(reachesSameServerAddress(first, second), same);
        // Whichever was stored first.
        QCOMPARE(reachesSameServerAddress(second, first), same);
    }
};

TICKWELL_TEST(ServerAddressTest)
#include "ServerAddressTest.moc"
