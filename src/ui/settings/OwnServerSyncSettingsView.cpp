/*
 * Presents the state of an OwnServerSyncScreen and sends the user's input back to it. All sections
 * are built once in the constructor; after that refresh() shows either the connected sections or
 * the connect section, fills the visible ones from the screen, and updates the status below them.
 * Controls call the screen directly, and its changed signal brings the result back through
 * refresh(). Disconnecting takes a detour: the button only asks the screen, whose
 * confirmingDisconnectChanged opens the question, and the answer returns to the screen.
 */
#include "OwnServerSyncSettingsView.h"

#include "BusyButton.h"
#include "SettingsPicker.h"
#include "SettingsSection.h"
#include "SyncAlert.h"
#include "SyncFormRows.h"
#include "platform/LocalizedText.h"
#include "ui/theme/ThemedLabel.h"
#include "ui/theme/ThemedTextFieldStyle.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace {

constexpr int fieldSpacing = 6;

QString text(const char *key)
{
    return localizedText(QLatin1String(key));
}

QLineEdit *field(const QString &name, const QString &accessibleName, const QString &placeholder)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    // The visible title is a separate widget above the field, so the field needs a name of its own
    // for assistive technology.
    edit->setAccessibleName(accessibleName);
    edit->setPlaceholderText(placeholder);
    ThemedTextFieldStyle::apply(edit);
    return edit;
}

} // namespace

OwnServerSyncSettingsView::OwnServerSyncSettingsView(AppModel &model, SyncModel &sync, QWidget *parent)
    : SettingsForm(parent), m_screen(new OwnServerSyncScreen(model, sync, this))
{
    setObjectName(QStringLiteral("settings.sync.ownServer"));
    // Both build methods and the status section must be done before refresh(), which uses the
    // pointers they set without checking them.
    buildConnectedSections();
    buildConnectSection();
    m_status = new SyncStatusSection(addSection(text("sync.status.title")));
    connect(m_screen, &OwnServerSyncScreen::changed, this, &OwnServerSyncSettingsView::refresh);
    connect(m_screen, &OwnServerSyncScreen::confirmingDisconnectChanged, this,
            &OwnServerSyncSettingsView::presentQuestion);
    refresh();
}

// An open question is closed here, while the members and the screen still exist, so that an answer
// handler run by the close can still reach them.
OwnServerSyncSettingsView::~OwnServerSyncSettingsView()
{
    if (m_question)
        m_question->close();
}

void OwnServerSyncSettingsView::buildConnectedSections()
{
    SettingsSection *connected = addSection(text("sync.connected"));
    m_organization = syncValueText(QStringLiteral("sync.organization"));
    connected->addRow(syncLabelledRow(text("sync.organization"), m_organization));
    m_signedInAs = syncValueText(QStringLiteral("sync.signedInAs"));
    // The row is kept as well as its text, because refresh() hides it whole when no user is known.
    m_signedInRow = connected->addRow(syncLabelledRow(text("sync.signed_in_as"), m_signedInAs));
    m_role = syncValueText(QStringLiteral("sync.role"));
    connected->addRow(syncLabelledRow(text("sync.role"), m_role));
    m_server = syncValueText(QStringLiteral("sync.server"));
    connected->addRow(syncLabelledRow(text("sync.server"), m_server));

    SettingsSection *permissions = addSection(text("sync.permissions"));
    // The labels are fixed here, one value label per row, and refresh() later fills them by index:
    // the third row goes to m_permissions.at(2). permissionRows() must therefore keep its order
    // and never return more rows than it did at this point.
    for (const SyncValueRow &row : m_screen->permissionRows()) {
        auto *value = new SyncValueLabel;
        permissions->addRow(syncLabelledRow(row.label, value));
        m_permissions.append(value);
    }
    permissions->addCaption(text("sync.permissions.description"));

    SettingsSection *automatic = addSection(text("sync.automatic"));
    m_interval = settingsPicker(text("sync.every"), OwnServerSyncScreen::intervalOptions());
    m_interval->setObjectName(QStringLiteral("sync.interval"));
    automatic->addRow(m_interval);
    automatic->addCaption(text("sync.automatic.description"));

    SettingsSection *actions = addSection();
    m_syncNow = makeSyncNowButton(QStringLiteral("sync.syncNow"));
    auto *disconnect = new ThemedButton(text("sync.action.disconnect"), ThemedButtonStyle::destructive());
    disconnect->setObjectName(QStringLiteral("sync.disconnect"));
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_syncNow);
    layout->addStretch(1);
    layout->addWidget(disconnect);
    actions->addRow(row);
    actions->addCaption(text("sync.tevra_server.disconnect.message"));

    // refresh() shows and hides exactly these. A connected section left out of the list would stay
    // visible while disconnected.
    m_connectedSections = {connected, permissions, automatic, actions};
    // toInt() gives 0 for a value that does not convert, so every interval option has to carry its
    // number of minutes.
    connect(m_interval, &ThemedPicker::chosen, this,
            [this](const QVariant &minutes) { m_screen->setIntervalMinutes(minutes.toInt()); });
    connect(m_syncNow, &ThemedButton::clicked, m_screen, &OwnServerSyncScreen::syncNow);
    connect(disconnect, &ThemedButton::clicked, m_screen, &OwnServerSyncScreen::requestDisconnect);
}

void OwnServerSyncSettingsView::buildConnectSection()
{
    m_connect = addSection(text("sync.tevra_server.connect"));
    // An example address, not a text to translate.
    m_url = field(QStringLiteral("sync.serverURL"), text("sync.tevra_server.url"),
                  QStringLiteral("https://sync.example.com"));
    // Hints for input methods such as on-screen keyboards; they do not validate what is typed or
    // pasted.
    m_url->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    m_connect->addRow(syncColumn(fieldSpacing, {syncFieldTitle(text("sync.tevra_server.url")), m_url}));
    m_token = field(QStringLiteral("sync.token"), text("sync.tevra_server.token"),
                    text("sync.tevra_server.token.prompt"));
    m_token->setEchoMode(QLineEdit::Password);
    m_connect->addRow(syncColumn(fieldSpacing, {syncFieldTitle(text("sync.tevra_server.token")), m_token}));
    // Created without a title, since refresh() sets the one the screen gives for its current
    // state.
    m_connectButton = new BusyButton(QString(), ThemedButtonStyle::prominent());
    m_connectButton->setObjectName(QStringLiteral("sync.connect"));
    m_connectButton->setFocusColor(ButtonFocusColor::onAccent());
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(m_connectButton);
    m_connect->addRow(row);
    m_connect->addFooter(OwnServerSyncScreen::description());

    // textEdited, unlike textChanged, is not emitted by setText(), so the text refresh() writes
    // into the fields does not come back to the screen as input.
    connect(m_url, &QLineEdit::textEdited, m_screen, &OwnServerSyncScreen::setBaseURL);
    connect(m_token, &QLineEdit::textEdited, m_screen, &OwnServerSyncScreen::setToken);
    // Return in the address does nothing; in the token it connects when Connect could.
    connect(m_token, &QLineEdit::returnPressed, m_screen, &OwnServerSyncScreen::connectToServer);
    connect(m_connectButton, &ThemedButton::clicked, m_screen, &OwnServerSyncScreen::connectToServer);
}

void OwnServerSyncSettingsView::showEvent(QShowEvent *event)
{
    SettingsForm::showEvent(event);
    m_screen->appeared();
}

// Fills only the sections being shown; the others keep old values until the connection state
// changes and brings them up to date.
void OwnServerSyncSettingsView::refresh()
{
    const bool connected = m_screen->isConnected();
    for (SettingsSection *section : std::as_const(m_connectedSections))
        section->setVisible(connected);
    m_connect->setVisible(!connected);
    if (connected) {
        m_organization->setText(m_screen->organizationText());
        const auto user = m_screen->signedInAs();
        // Without a user the row disappears and its text is emptied, so no earlier name remains in
        // the hidden label.
        m_signedInRow->setVisible(user.has_value());
        m_signedInAs->setText(user.value_or(QString()));
        m_role->setText(m_screen->roleValue());
        m_server->setText(m_screen->serverText());
        const QList<SyncValueRow> rows = m_screen->permissionRows();
        for (qsizetype i = 0; i < rows.size(); ++i)
            m_permissions.at(i)->setValue(rows.at(i).text, rows.at(i).symbol, rows.at(i).tint);
        m_interval->setSelection(m_screen->intervalMinutes());
    } else {
        // Written only when different, because setText() moves the cursor to the end and clears
        // the undo history. Typing a letter in the middle of the address can lead back here with
        // the same text, and the cursor must stay where it is.
        if (m_url->text() != m_screen->baseURL())
            m_url->setText(m_screen->baseURL());
        if (m_token->text() != m_screen->token())
            m_token->setText(m_screen->token());
        m_connectButton->setText(m_screen->connectTitle());
        m_connectButton->setBusy(m_screen->statusRows().isSyncing);
        m_connectButton->setEnabled(m_screen->isConnectEnabled());
    }
    // Shown in both states, so progress and results of connecting and of syncing appear in the
    // same place.
    const SyncStatusRows status = m_screen->statusRows();
    m_status->show(status);
    showSyncNow(m_syncNow, status.isSyncing);
}

QMessageBox *OwnServerSyncSettingsView::makeDisconnectQuestion(QWidget *parent) const
{
    // The order of the buttons matters: presentQuestion() takes answer 0, the first one, as
    // consent to disconnect, so cancel has to stay behind it.
    return SyncAlert::make(parent, QStringLiteral("sync.disconnectConfirmation"), m_screen->disconnectTitle(),
                           m_screen->disconnectMessage(),
                           {{text("sync.tevra_server.disconnect.action"), QMessageBox::DestructiveRole,
                             QStringLiteral("sync.disconnect.confirm")},
                            {text("common.cancel"), QMessageBox::RejectRole, QStringLiteral("sync.disconnect.cancel")}});
}

// Called whenever the confirming state changes, in either direction. The change back to false is
// ignored, and so is a request while a question is already open, so there is at most one at a
// time.
void OwnServerSyncSettingsView::presentQuestion()
{
    if (m_question || !m_screen->isConfirmingDisconnect())
        return;
    // The handler holds guarded pointers because view or screen may be gone when the answer
    // arrives. m_question is cleared before the screen hears the answer, so a new request made in
    // response is not turned away by the check above. Any answer but 0 reaches the screen as
    // false.
    m_question = SyncAlert::open(
        makeDisconnectQuestion(this),
        [self = QPointer<OwnServerSyncSettingsView>(this), screen = QPointer<OwnServerSyncScreen>(m_screen)](int answer) {
            if (self)
                self->m_question = nullptr;
            if (screen)
                screen->answerDisconnect(answer == 0);
        });
}
