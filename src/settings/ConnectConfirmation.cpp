/*
 * Turns the server connection waiting in the sync model into a title, message, server line and
 * buttons, and passes the chosen answer back to that model. Nothing is cached: the instance
 * getters read the pending value anew and hand it to the static functions, which work from that
 * value alone. The message and the buttons pick their variant by the same tests in the same order,
 * so the two must change together.
 */
#include "ConnectConfirmation.h"

#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "sync/SyncModel.h"

namespace {

QString organisation(const PendingServerConnection &pending)
{
    return pending.orgName.value_or(localizedText(QStringLiteral("sync.provider.server")));
}

// Only an empty store reached through a link is confirmed without the keep-or-replace question.
bool onlyConfirms(const PendingServerConnection &pending)
{
    return pending.fromLink && !pending.storeHasData;
}

} // namespace

std::optional<PendingServerConnection> ConnectConfirmation::pending() const
{
    return m_sync.pendingServerConnection();
}

bool ConnectConfirmation::isPresented() const
{
    return pending().has_value();
}

QString ConnectConfirmation::title() const
{
    return titleFor(pending());
}

QString ConnectConfirmation::message() const
{
    const auto current = pending();
    return current ? messageFor(*current) : QString();
}

QString ConnectConfirmation::serverLine() const
{
    const auto current = pending();
    return current ? serverLineFor(*current) : QString();
}

QList<ConnectConfirmation::Button> ConnectConfirmation::buttons() const
{
    const auto current = pending();
    return current ? buttonsFor(*current) : QList<Button>();
}

void ConnectConfirmation::answer(Answer answer) const
{
    // A late click, or a dismissal after the question was settled, ends here before the model is
    // called.
    if (!isPresented())
        return;
    // Keep passes false and start fresh passes true. Connect shares true with start fresh; it is
    // offered only when storeHasData is false.
    switch (answer) {
    case Answer::keep:
        m_sync.completeTevraServerConnect(false);
        return;
    case Answer::startFresh:
    case Answer::connect:
        m_sync.completeTevraServerConnect(true);
        return;
    case Answer::cancel:
        m_sync.cancelTevraServerConnect();
        return;
    }
}

QString ConnectConfirmation::titleFor(const std::optional<PendingServerConnection> &pending)
{
    return localizedText(QStringLiteral("sync.tevra_server.confirm.title"),
                         {pending ? organisation(*pending) : localizedText(QStringLiteral("sync.provider.server"))});
}

QString ConnectConfirmation::messageFor(const PendingServerConnection &pending)
{
    const QString org = organisation(pending);
    const QString role = pending.role.value_or(QString());
    // Tested before allowKeep, so a link with storeHasData false gets the plain confirmation even
    // when allowKeep is true.
    if (onlyConfirms(pending))
        return localizedText(QStringLiteral("sync.tevra_server.confirm.connect_message"), {org, role});
    if (pending.allowKeep)
        return localizedText(QStringLiteral("sync.tevra_server.confirm.keep_message"), {org, role});
    // The values are passed by position, with the organisation given twice, so their order has to
    // match the text's placeholders.
    return localizedText(QStringLiteral("sync.tevra_server.confirm.replace_message"),
                         {appDisplayName(), org, role, org});
}

QString ConnectConfirmation::serverLineFor(const PendingServerConnection &pending)
{
    return localizedText(QStringLiteral("sync.tevra_server.confirm.server"), {pending.host});
}

QList<ConnectConfirmation::Button> ConnectConfirmation::buttonsFor(const PendingServerConnection &pending)
{
    QList<Button> buttons;
    if (onlyConfirms(pending)) {
        buttons.append({Answer::connect, localizedText(QStringLiteral("sync.tevra_server.confirm.connect"))});
    } else if (pending.allowKeep) {
        buttons.append(
            {Answer::keep, localizedText(QStringLiteral("sync.tevra_server.confirm.keep")), Role::normal, true});
        buttons.append({Answer::startFresh,
                        localizedText(QStringLiteral("sync.tevra_server.confirm.start_fresh_instead")),
                        Role::destructive});
    } else {
        buttons.append({Answer::startFresh, localizedText(QStringLiteral("sync.tevra_server.confirm.start_fresh")),
                        Role::destructive});
    }
    // Where no local data is kept, a stray Return must not connect.
    const bool cancelIsDefault = !buttons.first().isDefault;
    // Each branch above adds a button, so first() has one to read. Only keep is marked as default:
    // with keep first, Cancel gets false; with connect or start fresh first, it gets true. Exactly
    // one button is the default either way.
    buttons.append({Answer::cancel, localizedText(QStringLiteral("common.cancel")), Role::cancel, cancelIsDefault});
    return buttons;
}
