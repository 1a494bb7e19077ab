#include "TestRegistry.h"
#include "net/NetworkError.h"

#include <QTest>

// Which failed replies count as "offline": what a machine without a network reports must show as offline, not
// as a failed sync.
class NetworkErrorTest : public QObject
{
    Q_OBJECT

private slots:
    void offlineReplies_data()
    {
        QTest::addColumn<QNetworkReply::NetworkError>("code");
        QTest::addColumn<NetworkError::Kind>("kind");
        QTest::addColumn<bool>("offline");
        using Kind = NetworkError::Kind;
        // Without a network, name lookups fail first: Linux reports that as an unknown host.
        QTest::newRow("host not found") << QNetworkReply::HostNotFoundError << Kind::offline << true;
        // ENETUNREACH (no route, no interface up) reaches Qt's HTTP stack as an unknown network error.
        QTest::newRow("network unreachable") << QNetworkReply::UnknownNetworkError << Kind::offline << true;
        QTest::newRow("temporary network failure")
            << QNetworkReply::TemporaryNetworkFailureError << Kind::offline << true;
        QTest::newRow("network session failed") << QNetworkReply::NetworkSessionFailedError << Kind::offline << true;
        QTest::newRow("connection lost") << QNetworkReply::RemoteHostClosedError << Kind::offline << true;
        // A body that may go out once, whose connection was lost after it went out.
        QTest::newRow("connection lost, not repeated") << QNetworkReply::ContentReSendError << Kind::offline << true;
        QTest::newRow("timeout") << QNetworkReply::TimeoutError << Kind::timedOut << true;
        // The network works; the server or the route to it is at fault.
        QTest::newRow("connection refused") << QNetworkReply::ConnectionRefusedError << Kind::transport << false;
        QTest::newRow("TLS handshake") << QNetworkReply::SslHandshakeFailedError << Kind::transport << false;
        QTest::newRow("proxy refused") << QNetworkReply::ProxyConnectionRefusedError << Kind::transport << false;
        QTest::newRow("proxy not found") << QNetworkReply::ProxyNotFoundError << Kind::transport << false;
        QTest::newRow("protocol") << QNetworkReply::ProtocolFailure << Kind::transport << false;
    }
    void offlineReplies()
    {
        QFETCH(QNetworkReply::NetworkError, code);
        QFETCH(NetworkError::Kind, kind);
        QFETCH(bool, offline);
        QCOMPARE(NetworkError::kindOf(code), kind);
        const NetworkError error(NetworkError::kindOf(code), code);
        QCOMPARE(isOfflineError(error), offline);
        QCOMPARE(isOfflineError(std::make_exception_ptr(error)), offline);
    }
};

TICKWELL_TEST(NetworkErrorTest)
#include "NetworkErrorTest.moc"
