/*
 * Makes one start the running instance and lets later ones talk to it. The lock file decides who
 * runs, and the local socket beside it carries one framed message and one framed answer per
 * connection. The asking side, claim() and ask(), blocks under a deadline, while the running side
 * works from socket signals. Messages that arrive before deliverMessages() are held back and then
 * emitted in order.
 */
#include "InstanceChannel.h"

#include "prefs/Log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <memory>
#include <utility>

namespace {

// A client that connects and then sends nothing is dropped after this.
constexpr int stalledClientMilliseconds = 5000;
// Rest between claim()'s tries, so that waiting for the holder does not spin.
constexpr unsigned long retryPauseMilliseconds = 25;

QString lockPath(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(name + QStringLiteral(".lock"));
}

// Both sides build the path from the same folder and name; a difference in either means they never
// meet.
QString socketFilePath(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(name + QStringLiteral(".socket"));
}

// Sends the message over a connected socket and reads the answer's payload; none when it does not come.
std::optional<QByteArray> exchange(QLocalSocket &socket, const InstanceMessage &message,
                                   std::chrono::milliseconds remaining)
{
    // One deadline covers writing and reading, so time spent on the first is missing from the
    // second.
    const QDeadlineTimer deadline(remaining);
    socket.write(message.toFrame());
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return std::nullopt;
    InstanceFrameReader reader;
    while (reader.state() == InstanceFrameReader::State::incomplete) {
        // The deadline is checked even when data came, so a peer sending a few bytes at a time
        // cannot stretch the wait.
        if (!socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))) || deadline.hasExpired())
            return std::nullopt;
        reader.append(socket.readAll());
    }
    // An oversized frame also ends the loop, and it gives no answer.
    if (reader.state() != InstanceFrameReader::State::complete)
        return std::nullopt;
    return reader.payload();
}

} // namespace

// m_lock is built from m_lockPath, and members are initialised in the order of their declaration,
// so the path must stay declared before the lock.
InstanceChannel::InstanceChannel(const QString &folder, const QString &name, QObject *parent)
    : QObject(parent),
      m_folder(folder),
      m_socketPath(socketFilePath(folder, name)),
      m_lockPath(lockPath(folder, name)),
      m_lock(m_lockPath)
{
    // Only a dead holder makes a lock stale, never its age: the instance may run for weeks.
    m_lock.setStaleLockTime(0);
}

InstanceChannel::~InstanceChannel()
{
    // Closing comes before the members are destroyed and the lock is released, so the next holder
    // does not meet a socket still listening. The server object itself goes as a child of this
    // one.
    if (m_server)
        m_server->close();
}

QString InstanceChannel::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

InstanceChannel::Claim InstanceChannel::claim(const InstanceMessage &message)
{
    // Relative to the working folder the lock would guard nothing.
    if (m_folder.isEmpty())
        return unavailable(QStringLiteral("no usable runtime folder (XDG_RUNTIME_DIR is \"%1\")")
                               .arg(qEnvironmentVariable("XDG_RUNTIME_DIR")));
    if (!QDir().mkpath(m_folder))
        return unavailable(QStringLiteral("cannot create the runtime folder %1").arg(m_folder));
    // Bounds all the tries together, not each one.
    const QDeadlineTimer deadline(handOverWindow);
    while (true) {
        // The lock is tried first in every round, without waiting, so a start takes over when the
        // holder ends in the meantime.
        if (m_lock.tryLock(0))
            return listen() ? Claim::running : Claim::unavailable;
        // Only a lock another process holds is worth asking; any other failure is the folder's.
        if (m_lock.error() != QLockFile::LockFailedError)
            return unavailable(QStringLiteral("cannot create the lock file in %1 (%2)")
                                   .arg(m_folder, m_lock.error() == QLockFile::PermissionError
                                                      ? QStringLiteral("the folder is read-only or not writable")
                                                      : QStringLiteral("the file system refused it")));
        // A lock that is not a file (a folder in its place) is no instance either; one that is gone
        // was let go just now, and the next try takes it.
        if (const QFileInfo lock(m_lockPath); lock.exists() && !lock.isFile())
            return unavailable(
                QStringLiteral("cannot create the lock file %1 (something that is not a file is in its place)")
                    .arg(m_lockPath));
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        const auto remaining = std::chrono::milliseconds(deadline.remainingTime());
        // The holder may have the lock but not listen yet, so a failed connection is only a reason
        // to try again. Connecting gets at most 200 ms of what is left: with 120 ms left it gets
        // 120, and the hand-over then gets the remainder.
        if (socket.waitForConnected(int(std::min<qint64>(remaining.count(), 200)))
            && handOver(socket, message, std::chrono::milliseconds(deadline.remainingTime())))
            return Claim::handedOver;
        // Checked after the attempt, so even a late round asks once more before giving up.
        if (deadline.hasExpired())
            return Claim::unanswered;
        QThread::msleep(retryPauseMilliseconds);
    }
}

InstanceChannel::Claim InstanceChannel::unavailable(const QString &reason)
{
    // Returns the claim as well, so claim() can record the reason and leave in one statement;
    // listen() uses only the recording.
    m_unavailableReason = reason;
    return Claim::unavailable;
}

bool InstanceChannel::listen()
{
    // The lock is ours, so a socket file left here belongs to a dead instance.
    QLocalServer::removeServer(m_socketPath);
    // Owned here until listening succeeds, so the failure path deletes it; after release() the
    // parent owns it.
    auto server = std::make_unique<QLocalServer>(this);
    // Limits the socket to the same user, and must be set before listen() to take effect.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_socketPath)) {
        // A lock nobody answers behind would make every later start wait and give up: let it go.
        m_lock.unlock();
        unavailable(QStringLiteral("cannot create the socket %1 (%2)").arg(m_socketPath, server->errorString()));
        return false;
    }
    m_server = server.release();
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::acceptConnection);
    return true;
}

bool InstanceChannel::handOver(QLocalSocket &socket, const InstanceMessage &message,
                               std::chrono::milliseconds remaining)
{
    const auto answer = exchange(socket, message, remaining);
    if (!answer)
        return false;
    // The answer to a hand-over is the path of the running instance's executable.
    m_runningExecutable = QString::fromUtf8(*answer);
    return true;
}

InstanceChannel::Reply InstanceChannel::ask(const QString &folder, const QString &name, const InstanceMessage &question,
                                            std::chrono::milliseconds within)
{
    if (folder.isEmpty())
        return {};
    const QDeadlineTimer deadline(within);
    QLocalSocket socket;
    socket.connectToServer(socketFilePath(folder, name));
    if (!socket.waitForConnected(int(deadline.remainingTime()))) {
        const QLocalSocket::LocalSocketError error = socket.error();
        // Only a missing or refusing socket proves that nobody listens; a timeout does not, and
        // callers treat the two differently.
        return {std::nullopt,
                error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError};
    }
    // The exchange gets what connecting left: 300 of 1000 ms spent leaves 700.
    return {exchange(socket, question, std::chrono::milliseconds(deadline.remainingTime()))};
}

void InstanceChannel::acceptConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The limit runs from acceptance and is not renewed by arriving data. With the socket as
        // context, the timer dies with it.
        QTimer::singleShot(stalledClientMilliseconds, socket, [socket] { socket->abort(); });
        // Shared with the handler, so a frame arriving in pieces is put together over several
        // reads.
        auto reader = std::make_shared<InstanceFrameReader>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader] { readFrom(socket, reader); });
        // Bytes that came before the connection to readyRead may raise no further signal, so they
        // are read now.
        if (socket->bytesAvailable() > 0)
            readFrom(socket, reader);
    }
}

void InstanceChannel::readFrom(QLocalSocket *socket, const std::shared_ptr<InstanceFrameReader> &reader)
{
    // A connection carries one message; whatever follows a finished or dropped one is ignored.
    if (reader->state() != InstanceFrameReader::State::incomplete)
        return;
    switch (reader->append(socket->readAll())) {
    case InstanceFrameReader::State::incomplete:
        return;
    case InstanceFrameReader::State::oversized:
        qCWarning(Log::io) << "Instance channel: dropped a message over the size limit";
        socket->abort();
        return;
    case InstanceFrameReader::State::complete:
        break;
    }
    const auto message = InstanceMessage::fromPayload(reader->payload());
    if (!message) {
        qCWarning(Log::io) << "Instance channel: dropped a malformed message";
        socket->abort();
        return;
    }
    const bool isQuestion = !message->question.isEmpty();
    // A hand-over is answered with this executable's path, a question by m_answerer, or with an
    // empty answer when none is set.
    const QByteArray answer = !isQuestion  ? QCoreApplication::applicationFilePath().toUtf8()
                              : m_answerer ? m_answerer(*message)
                                           : QByteArray();
    // The answer leaves before the message is emitted, so the waiting start does not depend on how
    // long the receivers take. disconnectFromServer still lets pending bytes go out.
    socket->write(InstanceFrameReader::frame(answer));
    socket->flush();
    socket->disconnectFromServer();
    // A question ends with its answer and is not passed on as a message.
    if (isQuestion)
        return;
    if (m_delivering)
        emit messageReceived(*message);
    else
        m_heldMessages.push_back(*message);
}

void InstanceChannel::deliverMessages()
{
    // Set first, so a message that arrives while the held ones are emitted goes straight out.
    // Emptying the list before the loop keeps a nested call from emitting them twice.
    m_delivering = true;
    const auto held = std::exchange(m_heldMessages, {});
    for (const InstanceMessage &message : held)
        emit messageReceived(message);
}
