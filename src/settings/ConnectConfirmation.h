#pragma once

#include "sync/OwnServerConnection.h"

#include <QList>
#include <QString>
#include <optional>

class SyncModel;

// The question asked while an own-server connection waits for the user: what it says and what
// each answer does. Keep uploads the local data; start fresh replaces it with the server's; a link
// to an empty store is only confirmed. Cancel is the default wherever no data is kept, and every
// dismissal without an answer cancels. Nothing is shown without a pending connection.
class ConnectConfirmation
{
public:
    enum class Answer { keep, startFresh, connect, cancel };
    enum class Role { normal, destructive, cancel };
    struct Button {
        Answer answer;
        QString label;
        Role role = Role::normal;
        bool isDefault = false;
        bool operator==(const Button &) const = default;
    };

    explicit ConnectConfirmation(SyncModel &sync) : m_sync(sync) {}

    bool isPresented() const;
    QString title() const;
    QString message() const;
    // "Server: <host>", so the user sees where the data would go.
    QString serverLine() const;
    QList<Button> buttons() const;

    // Hands the answer to the provider; nothing once the connection is no longer pending.
    void answer(Answer answer) const;
    // The question went away without an answer (Escape, closing): the same as Cancel.
    void dismiss() const { answer(Answer::cancel); }

    // The texts for a pending value, without a model (screenshots and tests).
    static QString titleFor(const std::optional<PendingServerConnection> &pending);
    static QString messageFor(const PendingServerConnection &pending);
    static QString serverLineFor(const PendingServerConnection &pending);
    static QList<Button> buttonsFor(const PendingServerConnection &pending);

private:
    std::optional<PendingServerConnection> pending() const;

    SyncModel &m_sync;
};
