/*
 * Exercises the hand-over between a running instance and later starts, which meet through a lock
 * file and a local socket in one folder. Each test works in its own temporary folder, so locks and
 * sockets of different tests cannot meet. The running side claims the folder, has a spy attached
 * and then calls deliverMessages, while a later start claims from a worker thread and the test's
 * event loop lets the running side answer. Further tests hold or spoil the lock, send raw bytes to
 * the socket, feed frames to the reader piece by piece, or check which arguments a request
 * accepts.
 */
#include "LogCapture.h"
#include "TestRegistry.h"
#include "shell/InstanceChannel.h"
#include "shell/InstanceRequest.h"

#include <QDirIterator>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>
#include <QtEndian>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The tests append ".lock" and ".socket" to this name to place files where the channel looks for
// its own, so both sides must use the same text.
const QString name = QStringLiteral("com.example.instance");

// Carries the outcome out of the worker thread. The later channel is gone once the lambda returns,
// so its running executable has to be read before that.
struct HandOverResult {
    InstanceChannel::Claim claim;
    QString runningExecutable;
};

// A later start runs on another thread: it blocks while the running instance answers in the event loop.
QFuture<HandOverResult> startLater(const QString &folder, const InstanceMessage &message)
{
    // Folder and message are captured by value because the references may be dead before the
    // worker gets to run. The channel is built inside the lambda so that it belongs to the thread
    // that uses it.
    return QtConcurrent::run([folder, message] {
        InstanceChannel later(folder, name);
        const auto claim = later.claim(message);
        return HandOverResult{claim, later.runningExecutable()};
    });
}

// Sends raw bytes, then waits until the running instance has dealt with them.
void sendRaw(const QString &socketPath, const QByteArray &bytes)
{
    // The running instance lives in the calling thread, so the waits must process events for it to
    // accept and read. Its closing of the connection is the sign that it is done with the bytes.
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    QTRY_COMPARE(socket.state(), QLocalSocket::ConnectedState);
    socket.write(bytes);
    QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
}

} // namespace

class InstanceChannelTest : public QObject
{
    Q_OBJECT

private slots:
    void laterStartHandsOverItsMessage()
    {
        QTemporaryDir folder;
        InstanceChannel running(folder.path(), name);
        // The claim that becomes the running instance passes an empty message, and that message is
        // not delivered to itself: the spy later counts only what the other start sent.
        QCOMPARE(running.claim({}), InstanceChannel::Claim::running);
        QSignalSpy received(&running, &InstanceChannel::messageReceived);
        running.deliverMessages();

        const InstanceMessage message{QStringLiteral("/opt/other/tickwell"),
                                      {QStringLiteral("tickwell://pair?token=x"), QStringLiteral("--quick-entry")}};
        auto later = startLater(folder.path(), message);
        // The wait keeps the event loop turning. Calling result() at once would block this thread,
        // and the running instance could not answer the start being waited for.
        QTRY_VERIFY(later.isFinished());
        QCOMPARE(later.result().claim, InstanceChannel::Claim::handedOver);
        // Both channels live in this test process, so the answer is the test program's path and
        // not the "/opt/other/tickwell" that the later start sent about itself.
        QCOMPARE(later.result().runningExecutable, QCoreApplication::applicationFilePath());
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).value<InstanceMessage>(), message);
    }

    void messagesDuringStartUpWaitForTheApplication()
    {
        QTemporaryDir folder;
        InstanceChannel running(folder.path(), name);
        QCOMPARE(running.claim({}), InstanceChannel::Claim::running);
        // The spy has to be in place before deliverMessages, which emits the waiting messages
        // before it returns.
        QSignalSpy received(&running, &InstanceChannel::messageReceived);

        const InstanceMessage first{QStringLiteral("/bin/tickwell"), {QStringLiteral("tickwell://pair?token=x")}};
        const InstanceMessage second{QStringLiteral("/bin/tickwell"), {QStringLiteral("--quick-entry")}};
        // Each start finishes before the next begins, which fixes the order the messages must
        // keep. Both are told handedOver although nothing has been delivered yet, so a start need
        // not wait for the application to be ready.
        for (const InstanceMessage &message : {first, second}) {
            auto later = startLater(folder.path(), message);
            QTRY_VERIFY(later.isFinished());
            QCOMPARE(later.result().claim, InstanceChannel::Claim::handedOver);
        }
        QVERIFY(received.isEmpty());

        running.deliverMessages();
        QCOMPARE(received.size(), 2);
        QCOMPARE(received.at(0).at(0).value<InstanceMessage>(), first);
        QCOMPARE(received.at(1).at(0).value<InstanceMessage>(), second);
    }

    void nobodyAnsweringEndsWithinTheWindow()
    {
        QTemporaryDir folder;
        // Holding the lock without opening a socket imitates an instance that is alive but cannot
        // be reached. The lock belongs to a living process, so the claim may not take it over.
        QLockFile held(folder.filePath(name + QStringLiteral(".lock")));
        QVERIFY(held.tryLock(0));
        QElapsedTimer timer;
        timer.start();
        InstanceChannel later(folder.path(), name);
        QCOMPARE(later.claim({}), InstanceChannel::Claim::unanswered);
        // Only the upper end is checked: the claim may give up earlier. The 500 ms on top leave
        // room for a slow machine.
        QVERIFY(timer.elapsed() < InstanceChannel::handOverWindow.count() + 500);
    }

    void staleLockOfADeadProcessIsTakenOver()
    {
        QTemporaryDir folder;
        // A child takes the lock and dies without releasing it.
        const pid_t child = ::fork();
        // _exit skips destructors, so the QLockFile is never released and its file stays behind.
        // The exit status tells the parent whether the lock was taken at all.
        if (child == 0) {
            QLockFile lock(folder.filePath(name + QStringLiteral(".lock")));
            ::_exit(lock.tryLock(0) ? 0 : 1);
        }
        int status = 0;
        // Waiting also reaps the child. Until then its process ID still counts as existing, and
        // the lock would not look like that of a dead process.
        QCOMPARE(::waitpid(child, &status, 0), child);
        QCOMPARE(WEXITSTATUS(status), 0);
        // Without this check the test could pass on an empty folder, where there is nothing to
        // take over.
        QVERIFY(QFile::exists(folder.filePath(name + QStringLiteral(".lock"))));
        // The socket file of the dead instance is still there.
        QFile(folder.filePath(name + QStringLiteral(".socket"))).open(QIODevice::WriteOnly);

        InstanceChannel running(folder.path(), name);
        QCOMPARE(running.claim({}), InstanceChannel::Claim::running);
        QSignalSpy received(&running, &InstanceChannel::messageReceived);
        running.deliverMessages();
        // The claim alone shows that the lock was won. A later start getting through shows that
        // the instance also listens despite the file left at the socket's path.
        auto later = startLater(folder.path(), {QStringLiteral("/bin/tickwell"), {}});
        QTRY_VERIFY(later.isFinished());
        QCOMPARE(later.result().claim, InstanceChannel::Claim::handedOver);
        QCOMPARE(received.size(), 1);
    }

    // Where the lock or the socket cannot be made, a start is told so at once, with the folder named,
    // and so is the next one: nothing is left behind that a later start would wait for, nor anything
    // in the working folder.
    void unusableFolderLeavesTheStartUnguarded_data()
    {
        QTest::addColumn<QString>("folder"); // under a temporary root; empty for no runtime folder at all
        // A piece of text that unavailableReason must contain, not the whole reason.
        QTest::addColumn<QString>("named");

        QTest::newRow("no runtime folder") << QString() << "no usable runtime folder";
        QTest::newRow("under a regular file") << "file/runtime"
                                              << "file/runtime";
        // Longer than a local socket's address can hold; the lock file itself can be made.
        QTest::newRow("socket path too long") << QString(110, u'r') << ".socket";
        // A folder where the lock file goes is no other instance's lock.
        QTest::newRow("a folder in the lock's place") << "lock-taken"
                                                      << ".lock (something that is not a file";
        // Permissions do not bind root.
        if (::geteuid() != 0)
            QTest::newRow("read-only folder") << "read-only"
                                              << "read-only";
    }

    void unusableFolderLeavesTheStartUnguarded()
    {
        QFETCH(QString, folder);
        QFETCH(QString, named);
        QTemporaryDir root;
        // A regular file where a folder would be needed makes "file/runtime" impossible to create.
        // It is also the one file the search at the end accepts.
        QVERIFY(QFile(root.filePath(QStringLiteral("file"))).open(QIODevice::WriteOnly));
        const QString readOnly = root.filePath(QStringLiteral("read-only"));
        QVERIFY(QDir().mkpath(readOnly));
        // Without write permission the folder can be entered and listed, but no lock file can be
        // made in it.
        QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // The inner folder keeps the one at the lock's path from being empty, so simply removing
        // an empty folder cannot clear the way.
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("lock-taken/%1.lock/inside").arg(name))));
        const QString working = QDir::currentPath();
        // With the working folder inside the root, a file made by mistake under a relative path,
        // as an empty folder name could cause, turns up in the search below.
        QVERIFY(QDir::setCurrent(root.path()));

        // The channel is destroyed at the end of each round, so the second round meets whatever
        // the first left behind and must get the same result without waiting.
        for (int start = 0; start < 2; ++start) {
            InstanceChannel channel(folder.isEmpty() ? QString() : root.filePath(folder), name);
            QCOMPARE(channel.claim({}), InstanceChannel::Claim::unavailable);
            QVERIFY2(channel.unavailableReason().contains(named), qPrintable(channel.unavailableReason()));
        }
        QVERIFY(QDir::setCurrent(working));
        // Sockets are listed only with QDir::System, and names starting with a dot only with
        // QDir::Hidden. Folders are not listed, so a start may leave those.
        QDirIterator files(root.path(), QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            QVERIFY2(file == root.filePath(QStringLiteral("file")), qPrintable(file));
        }
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void badMessagesAreDropped_data()
    {
        // The bytes go to the socket as they are, so each row brings its own length prefix. The
        // first three rows are framed correctly and fail on their content, the last one on its
        // announced length.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("logged");

        QTest::newRow("not JSON") << InstanceFrameReader::frame("tickwell://x") << "malformed";
        QTest::newRow("arguments not texts")
            << InstanceFrameReader::frame(R"({"executable":"/a","arguments":[1]})") << "malformed";
        QTest::newRow("no executable") << InstanceFrameReader::frame(R"({"arguments":[]})") << "malformed";
        // The frame starts with a four-byte big-endian length, here one more than the limit. The
        // 1024 bytes after it are a fixed amount, not matched to that length.
        QByteArray oversized(4, '\0');
        qToBigEndian(quint32(InstanceMessage::maximumFrameBytes + 1), oversized.data());
        QTest::newRow("over the limit") << oversized + QByteArray(1024, 'x') << "size limit";
    }

    void badMessagesAreDropped()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, logged);
        QTemporaryDir folder;
        InstanceChannel running(folder.path(), name);
        QCOMPARE(running.claim({}), InstanceChannel::Claim::running);
        QSignalSpy received(&running, &InstanceChannel::messageReceived);
        running.deliverMessages();
        LogCapture log;
        // This returns once the instance has closed the connection, so the spy and the log can be
        // checked straight away.
        sendRaw(running.socketPath(), bytes);
        QVERIFY(received.isEmpty());
        QVERIFY2(log.contains(logged), qPrintable(log.allText()));
    }

    void framesArriveInPieces()
    {
        const QByteArray frame = InstanceMessage{QStringLiteral("/a"), {QStringLiteral("--quick-entry")}}.toFrame();
        InstanceFrameReader reader;
        // All bytes but the last go in one at a time, so the length prefix is split as well, and
        // the reader must keep asking for more.
        for (qsizetype i = 0; i < frame.size() - 1; ++i)
            QCOMPARE(reader.append(frame.mid(i, 1)), InstanceFrameReader::State::incomplete);
        // The last byte comes together with bytes beyond the frame. They must stay out of the
        // payload, or it would no longer parse as a message.
        QCOMPARE(reader.append(frame.right(1) + "trailing"), InstanceFrameReader::State::complete);
        QCOMPARE(InstanceMessage::fromPayload(reader.payload())->arguments,
                 QStringList{QStringLiteral("--quick-entry")});
    }

    void requestKeepsOnlyWhatItKnows_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("links");
        QTest::addColumn<bool>("quickEntry");
        QTest::addColumn<QStringList>("rejected");

        QTest::newRow("nothing") << QStringList{} << 0 << false << QStringList{};
        QTest::newRow("own link") << QStringList{"tickwell://pair?host=a&token=b"} << 1 << false << QStringList{};
        QTest::newRow("scheme in capitals") << QStringList{"TICKWELL://pair"} << 1 << false << QStringList{};
        QTest::newRow("quick entry") << QStringList{"--quick-entry"} << 0 << true << QStringList{};
        QTest::newRow("other scheme") << QStringList{"https://evil.example/pair"} << 0 << false
                                      << QStringList{"https://evil.example/pair"};
        QTest::newRow("file path") << QStringList{"/etc/passwd"} << 0 << false << QStringList{"/etc/passwd"};
        // An unknown switch is set aside without stopping the rest: the quick entry behind it
        // still counts.
        QTest::newRow("other switch") << QStringList{"--in-memory-api", "--quick-entry"} << 0 << true
                                      << QStringList{"--in-memory-api"};
    }

    void requestKeepsOnlyWhatItKnows()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, links);
        QFETCH(bool, quickEntry);
        QFETCH(QStringList, rejected);
        const auto request = InstanceRequest::fromArguments(arguments, {QStringLiteral("tickwell")});
        QCOMPARE(request.links.size(), links);
        QCOMPARE(request.quickEntry, quickEntry);
        QCOMPARE(request.rejected, rejected);
        // Rejected arguments alone ask for nothing: "/etc/passwd" gives 0 links and no quick
        // entry, so the result is false.
        QCOMPARE(request.asksForAnything(), links > 0 || quickEntry);
    }
};

TICKWELL_TEST(InstanceChannelTest)
#include "InstanceChannelTest.moc"
