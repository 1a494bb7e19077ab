/*
 * Checks the question put to the user before a sync server is connected. Static functions of
 * ConnectConfirmation turn a pending connection into a title, a message, a server line and a list
 * of buttons, and the tests compare these with localized texts. Two things decide the form of the
 * question: whether the store already holds data, and whether that data may be kept. The tests
 * share no state and need no event loop.
 */
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "settings/ConnectConfirmation.h"

#include <QTest>

namespace {

using Answer = ConnectConfirmation::Answer;
using Role = ConnectConfirmation::Role;

// Lets the tables below name keys as plain literals. QLatin1String takes each byte as one
// character, so the keys have to stay within Latin-1.
QString text(const char *key, const QStringList &arguments = {})
{
    return localizedText(QLatin1String(key), arguments);
}

// "answer/role/default" per button, in order.
QStringList describe(const QList<ConnectConfirmation::Button> &buttons)
{
    // A lookup in a const hash gives an empty string for an unknown key. An answer added without
    // an entry here would thus show up as "/normal" in a failed comparison instead of stopping the
    // test.
    static const QHash<Answer, QString> answers{{Answer::keep, "keep"},
                                                {Answer::startFresh, "startFresh"},
                                                {Answer::connect, "connect"},
                                                {Answer::cancel, "cancel"}};
    static const QHash<Role, QString> roles{
        {Role::normal, "normal"}, {Role::destructive, "destructive"}, {Role::cancel, "cancel"}};
    QStringList described;
    for (const auto &button : buttons)
        described << answers[button.answer] + '/' + roles[button.role] + (button.isDefault ? "/default" : "");
    return described;
}

} // namespace

class ConnectConfirmationTest : public QObject
{
    Q_OBJECT

private slots:
    // With data in the store, allowKeep alone chooses between the keep and the replace question,
    // whether the connection was typed or came from a link. With an empty store there is nothing
    // to keep or lose, so both values of allowKeep lead to the same plain question.
    void asksWhatTheConnectionNeeds_data()
    {
        QTest::addColumn<bool>("allowKeep");
        QTest::addColumn<bool>("fromLink");
        QTest::addColumn<bool>("storeHasData");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("buttons");
        const QString keep = text("sync.tevra_server.confirm.keep_message", {"Acme", "admin"});
        const QString replace =
            text("sync.tevra_server.confirm.replace_message", {appDisplayName(), "Acme", "admin", "Acme"});
        const QString confirm = text("sync.tevra_server.confirm.connect_message", {"Acme", "admin"});
        // The default button is either keep or cancel, not startFresh or connect, so pressing
        // Return without reading does not replace data or follow a link.
        const QStringList keepButtons{"keep/normal/default", "startFresh/destructive", "cancel/cancel"};
        const QStringList replaceButtons{"startFresh/destructive", "cancel/cancel/default"};
        QTest::newRow("typed, may keep") << true << false << true << keep << keepButtons;
        QTest::newRow("typed, may not keep") << false << false << true << replace << replaceButtons;
        QTest::newRow("link to data, may keep") << true << true << true << keep << keepButtons;
        QTest::newRow("link to data, may not keep") << false << true << true << replace << replaceButtons;
        QTest::newRow("link to an empty store")
            << true << true << false << confirm << QStringList{"connect/normal", "cancel/cancel/default"};
        QTest::newRow("link to an empty store, may not keep")
            << false << true << false << confirm << QStringList{"connect/normal", "cancel/cancel/default"};
    }
    void asksWhatTheConnectionNeeds()
    {
        QFETCH(bool, allowKeep);
        QFETCH(bool, fromLink);
        QFETCH(bool, storeHasData);
        QFETCH(QString, message);
        QFETCH(QStringList, buttons);
        // The struct is filled by position and its last three members are all flags, so two of
        // them swapped would still compile. Keep the order allowKeep, fromLink, storeHasData.
        const PendingServerConnection pending{QStringLiteral("sync.acme.example"),
                                              QStringLiteral("Acme"),
                                              QStringLiteral("admin"),
                                              allowKeep,
                                              fromLink,
                                              storeHasData};
        QCOMPARE(ConnectConfirmation::titleFor(pending), text("sync.tevra_server.confirm.title", {"Acme"}));
        QCOMPARE(ConnectConfirmation::messageFor(pending), message);
        // Always where the data would go.
        QCOMPARE(ConnectConfirmation::serverLineFor(pending),
                 text("sync.tevra_server.confirm.server", {"sync.acme.example"}));
        QCOMPARE(describe(ConnectConfirmation::buttonsFor(pending)), buttons);
        // Cancel closes the list in every row of the table, whatever buttons come before it.
        QCOMPARE(ConnectConfirmation::buttonsFor(pending).last().label, text("common.cancel"));
    }

    // The title falls back to the general word for a server in two cases: no connection is pending
    // at all, or one is pending but carries no organisation.
    void namesTheServerWithoutAnOrganisation()
    {
        QCOMPARE(ConnectConfirmation::titleFor(std::nullopt),
                 text("sync.tevra_server.confirm.title", {text("sync.provider.server")}));
        const PendingServerConnection pending{
            QStringLiteral("h.example"), std::nullopt, std::nullopt, true, false, true};
        QCOMPARE(ConnectConfirmation::titleFor(pending),
                 text("sync.tevra_server.confirm.title", {text("sync.provider.server")}));
    }
};

TICKWELL_TEST(ConnectConfirmationTest)
#include "ConnectConfirmationTest.moc"
