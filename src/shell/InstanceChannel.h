#pragma once

#include "InstanceMessage.h"

#include <QLockFile>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLocalServer;
class QLocalSocket;

// One running instance per user. The first start takes a lock file in the user's runtime folder
// (creating it is atomic, so of two starts at the same moment exactly one wins; a lock left by a
// dead process is taken over) and listens on a local socket beside it, open to the user only.
// A later start connects, hands over its message and waits for the answer naming the running
// executable. Main thread only.
class InstanceChannel : public QObject
{
    Q_OBJECT

public:
    enum class Claim {
        // This process is the instance; messages arrive through `messageReceived`.
        running,
        // Another instance took the message; `runningExecutable` names it.
        handedOver,
        // Another instance holds the lock but did not answer in time.
        unanswered,
        // The lock or the socket cannot be made (`unavailableReason` says which and where): nothing
        // keeps this start single, and nothing of the channel is left behind.
        unavailable,
    };

    // How long a later start keeps trying while the first one is still starting: the first answers
    // once its start-up reaches the event loop, which takes seconds on a busy machine.
    static constexpr std::chrono::milliseconds handOverWindow{10000};

    // The lock "<name>.lock" and the socket "<name>.socket" in `folder`.
    InstanceChannel(const QString &folder, const QString &name, QObject *parent = nullptr);
    ~InstanceChannel() override;

    // The user's runtime folder; empty when the system has no usable one.
    static QString defaultFolder();

    // Blocks for at most `handOverWindow` (nothing else runs yet while a start decides).
    Claim claim(const InstanceMessage &message);
    QString runningExecutable() const { return m_runningExecutable; }
    QString unavailableReason() const { return m_unavailableReason; }
    QString socketPath() const { return m_socketPath; }

    // Answers a message with a question; without an answerer every question gets an empty answer.
    using Answerer = std::function<QByteArray(const InstanceMessage &question)>;
    void setAnswerer(Answerer answerer) { m_answerer = std::move(answerer); }
    // What asking the instance in a folder brought.
    struct Reply {
        // None when no instance answered.
        std::optional<QByteArray> answer;
        // No instance listens there: nothing holds the channel's socket.
        bool nobodyListens = false;
    };
    // Asks the instance listening in `folder`; no answer when none answers within `within`. Never
    // ask the channel this process listens on: its answer needs the event loop.
    static Reply ask(const QString &folder, const QString &name, const InstanceMessage &question,
                     std::chrono::milliseconds within);

    // Messages are held until the application is ready for them: a later start is answered as
    // soon as its message arrives, even while this one is still starting, and may not lose it.
    void deliverMessages();

signals:
    void messageReceived(const InstanceMessage &message);

private:
    bool listen();
    Claim unavailable(const QString &reason);
    // Sends the message over a connected socket and reads the answer; false when it does not come.
    bool handOver(QLocalSocket &socket, const InstanceMessage &message, std::chrono::milliseconds remaining);
    void acceptConnection();
    void readFrom(QLocalSocket *socket, const std::shared_ptr<InstanceFrameReader> &reader);

    QString m_folder;
    QString m_socketPath;
    QString m_lockPath;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
    QString m_runningExecutable;
    QString m_unavailableReason;
    Answerer m_answerer;
    bool m_delivering = false;
    std::vector<InstanceMessage> m_heldMessages;
};
