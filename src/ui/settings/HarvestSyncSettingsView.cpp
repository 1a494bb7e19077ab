/*
 * Shows the state of a HarvestSyncScreen and sends user input back to it. All sections, for both
 * the connecting and the connected state, are built once in the constructor; refresh() then copies
 * the screen's values into them and hides the set that doesn't apply. Input goes straight to the
 * screen's slots, and its changed signal leads back to refresh(), so the widgets hold no state of
 * their own that matters. Questions follow the same path: the screen says that one is due,
 * presentQuestions() opens it, and the answer goes back to the screen.
 */
#include "HarvestSyncSettingsView.h"

#include "BusyButton.h"
#include "SettingsForm.h"
#include "SettingsSection.h"
#include "SyncAlert.h"
#include "SyncFormRows.h"
#include "SyncSetupNavigationBar.h"
#include "platform/LocalizedText.h"
#include "theme/SemanticColors.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedLabel.h"
#include "ui/theme/ThemedPicker.h"
#include "ui/theme/ThemedTextFieldStyle.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int blockSpacing = 14;
constexpr int itemSpacing = 6;

// Looks up a localized string by key. The key is read as Latin-1, so keys have to stay within that
// character set.
QString text(const char *key)
{
    return localizedText(QLatin1String(key));
}

// The warning across the top: orange symbol, bold title, wrapping message, on a faint orange
// ground with a divider under it. One element for assistive technology.
class DurationWarning : public QWidget
{
public:
    DurationWarning()
    {
        setObjectName(QStringLiteral("harvest.durationWarning"));
        const QString title = HarvestSyncScreen::durationWarningTitle();
        const QString message = HarvestSyncScreen::durationWarningMessage();
        setAccessibleName(title);
        setAccessibleDescription(message);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(14, 10, 14, 10);
        layout->setSpacing(10);
        auto *symbol = new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), 14);
        symbol->setColor(syncTintColor(this, SyncTint::orange));
        symbol->setContentsMargins(0, 1, 0, 0);
        layout->addWidget(symbol, 0, Qt::AlignTop);
        auto *heading = new ThemedLabel(title, TextStyle::caption);
        heading->setWeight(FontWeight::bold);
        auto *body = new ThemedLabel(message, TextStyle::caption, TextLevel::secondary);
        body->setWordWrap(true);
        body->setTextFormat(Qt::PlainText);
        // The stretch of 1 hands the remaining width to the text, so the message wraps there and
        // the symbol keeps its own size.
        layout->addWidget(syncColumn(2, {heading, body}), 1);
    }

protected:
    // Both colours are looked up on each paint, so a repaint is enough to pick up a new scheme.
    // The ground is filled first because the divider lies on top of it: in a widget 50 px high,
    // the line covers the row at y = 49.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QColor ground = syncTintColor(this, SyncTint::orange);
        ground.setAlphaF(0.08);
        painter.fillRect(rect(), ground);
        painter.fillRect(QRect(0, height() - 1, width(), 1), SemanticColors::of(themeOf(this).scheme()).separator);
    }
};

// A link: its text and symbol in the readable accent and the callout font, with the plain
// button's feedback and focus ring.
class LinkButton : public ThemedButton
{
public:
    // The fixed size policy keeps the link at its size hint, so its clickable area doesn't stretch
    // across the form.
    explicit LinkButton(const QString &title) : ThemedButton(title, ThemedButtonStyle::plain(6))
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        applyFont();
    }

protected:
    // The font is a resolved value and has to be fetched again when the theme changes. The event
    // still goes on to the base class, which may have its own work to do for it.
    bool event(QEvent *event) override
    {
        if (event->type() == themeChangeEvent())
            applyFont();
        return ThemedButton::event(event);
    }
    // Changes the label colour in a copy of the look and leaves the drawing to the base class, so
    // the rest of the look arrives there unchanged.
    void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &look) override
    {
        ThemedButtonLook link = look;
        const Theme theme = themeOf(this);
        link.labelColor = theme.readableAccent(theme.scheme());
        ThemedButton::paintFace(painter, rect, link);
    }

private:
    // With a fixed size policy the size hint sets the button's size, so the layout is told to ask
    // for it again after the font changes.
    void applyFont()
    {
        setFont(themeFont(this, TextStyle::callout));
        updateGeometry();
    }
};

} // namespace

// The order matters. The screen exists before the sections are built, because they connect to it
// and read its rows. The first refresh() comes last, since it touches widgets from all three build
// methods and would meet null pointers earlier.
HarvestSyncSettingsView::HarvestSyncSettingsView(AppModel &model, SyncModel &sync,
                                                 HarvestSyncScreen::TokenBinding token, std::function<void()> onBack,
                                                 QWidget *parent)
    : QWidget(parent),
      m_screen(new HarvestSyncScreen(model, sync, std::move(token), std::move(onBack), this)),
      m_form(new SettingsForm)
{
    setObjectName(QStringLiteral("settings.sync.harvest"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildWarning();
    layout->addWidget(m_warning);
    // The form takes the stretch, so the warning keeps its own height above it and leaves no gap
    // when hidden.
    layout->addWidget(m_form, 1);
    buildConnectSection();
    buildConnectedSections();
    // A general change refreshes everything, including the questions. The disconnect confirmation
    // has a signal of its own, which needs no more than a look at the questions.
    connect(m_screen, &HarvestSyncScreen::changed, this, &HarvestSyncSettingsView::refresh);
    connect(m_screen, &HarvestSyncScreen::confirmingDisconnectChanged, this,
            &HarvestSyncSettingsView::presentQuestions);
    refresh();
}

HarvestSyncSettingsView::~HarvestSyncSettingsView()
{
    // A question still up belongs to the screen that asked it.
    if (m_question)
        m_question->close();
}

void HarvestSyncSettingsView::buildWarning()
{
    m_warning = new DurationWarning;
}

// Builds the token field, the link, the account picker and the setup bar as one row, with the
// error in a section of its own. Nothing here decides what is visible; refresh() does that from
// the screen's state.
void HarvestSyncSettingsView::buildConnectSection()
{
    m_connect = m_form->addSection(text("sync.harvest.connect"));

    m_token = new QLineEdit;
    m_token->setObjectName(QStringLiteral("harvest.token"));
    m_token->setEchoMode(QLineEdit::Password);
    m_token->setPlaceholderText(text("sync.harvest.token.prompt"));
    m_token->setAccessibleName(text("sync.harvest.token"));
    ThemedTextFieldStyle::apply(m_token);
    QWidget *tokenBlock = syncColumn(itemSpacing, {syncFieldTitle(text("sync.harvest.token")), m_token,
                                               settingsCaption(HarvestSyncScreen::tokenDescription())});

    m_createToken = new LinkButton(text("sync.harvest.create_token"));
    m_createToken->setObjectName(QStringLiteral("harvest.createToken"));
    m_createToken->setSymbol(QStringLiteral("arrow.up.right.square"));

    m_account = new ThemedPicker;
    m_account->setObjectName(QStringLiteral("harvest.account"));
    m_account->setAccessibleName(text("sync.harvest.account"));
    // Title and picker share one block, so refresh() can show or hide them together.
    m_accountBlock = syncColumn(itemSpacing, {syncFieldTitle(text("sync.harvest.account")), m_account});
    m_account->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_navigation = new SyncSetupNavigationBar;
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(blockSpacing);
    layout->addWidget(tokenBlock);
    layout->addWidget(m_createToken, 0, Qt::AlignLeft);
    layout->addWidget(m_accountBlock, 0, Qt::AlignLeft);
    layout->addWidget(m_navigation);
    m_connect->addRow(content);

    // A separate section lets the error disappear as a whole, without an empty panel staying
    // behind.
    m_errorSection = m_form->addSection();
    m_error = new SyncValueLabel;
    m_error->setObjectName(QStringLiteral("harvest.connectionError"));
    m_errorSection->addRow(m_error);

    // textEdited is emitted for the user's edits but not for setText(), so the text that refresh()
    // writes into the field isn't sent back to the screen as input.
    connect(m_token, &QLineEdit::textEdited, m_screen, &HarvestSyncScreen::setToken);
    connect(m_token, &QLineEdit::returnPressed, m_screen, &HarvestSyncScreen::checkToken);
    connect(m_createToken, &ThemedButton::clicked, this,
            [] { QDesktopServices::openUrl(HarvestSyncScreen::createTokenURL()); });
    // The picker carries its values as QVariant. The account ID is read back as a 64-bit integer,
    // and refresh() wraps the selected ID in a QVariant for the way in.
    connect(m_account, &ThemedPicker::chosen, this,
            [this](const QVariant &value) { m_screen->selectAccount(value.toLongLong()); });
    connect(m_navigation, &SyncSetupNavigationBar::backClicked, m_screen, &HarvestSyncScreen::goBack);
    connect(m_navigation, &SyncSetupNavigationBar::continueClicked, m_screen, &HarvestSyncScreen::continueAction);
}

// Builds the sections for a connected account. The value labels stay empty here and are filled by
// refresh() once the screen reports a connection.
void HarvestSyncSettingsView::buildConnectedSections()
{
    SettingsSection *connected = m_form->addSection(text("sync.connected"));
    m_accountName = syncValueText(QStringLiteral("harvest.accountName"));
    connected->addRow(syncLabelledRow(text("sync.account"), m_accountName));
    m_signedInAs = syncValueText(QStringLiteral("harvest.userName"));
    // The whole row is kept besides its value label, because refresh() hides title and value
    // together when there is no user name.
    m_signedInRow = connected->addRow(syncLabelledRow(text("sync.signed_in_as"), m_signedInAs));

    SettingsSection *what = m_form->addSection(text("sync.what_syncs"));
    // Only the labels on the left are taken from the rows now. The value labels are stored in row
    // order, and refresh() fills them by index: the second row's value goes to m_whatSyncs.at(1).
    // whatSyncsRows() therefore has to keep its order and must not grow later, or at() would run
    // past the list.
    for (const SyncValueRow &row : m_screen->whatSyncsRows()) {
        auto *value = new SyncValueLabel;
        what->addRow(syncLabelledRow(row.label, value));
        m_whatSyncs.append(value);
    }
    SettingsSection *onlyHere = m_form->addSection(text("sync.only_on_mac"));
    // The same rule of order and count ties localOnlyRows() to m_localOnly.
    for (const SyncValueRow &row : m_screen->localOnlyRows()) {
        auto *value = new SyncValueLabel;
        onlyHere->addRow(syncLabelledRow(row.label, value));
        m_localOnly.append(value);
    }
    onlyHere->addCaption(text("sync.harvest.local_only.description"));

    SettingsSection *status = m_form->addSection(text("sync.status.title"));
    m_status = new SyncStatusSection(status);

    SettingsSection *actions = m_form->addSection();
    m_syncNow = makeSyncNowButton(QStringLiteral("harvest.syncNow"));
    auto *syncRow = new QWidget;
    auto *syncLayout = new QHBoxLayout(syncRow);
    syncLayout->setContentsMargins(0, 0, 0, 0);
    syncLayout->addWidget(m_syncNow);
    // The stretch after the button keeps it at the leading edge; in the disconnect row below, the
    // stretch comes first and pushes that button to the trailing edge.
    syncLayout->addStretch(1);
    actions->addRow(syncRow);
    auto *disconnect = new ThemedButton(text("sync.action.disconnect"), ThemedButtonStyle::destructive());
    disconnect->setObjectName(QStringLiteral("harvest.disconnect"));
    auto *disconnectRow = new QWidget;
    auto *disconnectLayout = new QHBoxLayout(disconnectRow);
    disconnectLayout->setContentsMargins(0, 0, 0, 0);
    disconnectLayout->addStretch(1);
    disconnectLayout->addWidget(disconnect);
    actions->addRow(disconnectRow);

    // refresh() shows and hides these sections as a group. A section added above but left out of
    // this list would stay visible while disconnected.
    m_connectedSections = {connected, what, onlyHere, status, actions};
    connect(m_syncNow, &ThemedButton::clicked, m_screen, &HarvestSyncScreen::syncNow);
    // The click merely asks for the disconnect. The screen then reports that it is confirming, and
    // askDisconnect() brings back the answer.
    connect(disconnect, &ThemedButton::clicked, m_screen, &HarvestSyncScreen::requestDisconnect);
}

// Copies the screen's whole state into the widgets and can be called at any time after the
// sections are built. Values are written just for the state that is showing; the hidden sections
// keep their old contents until their state returns.
void HarvestSyncSettingsView::refresh()
{
    const bool connected = m_screen->isHarvestConnected();
    m_warning->setVisible(m_screen->showsDurationWarning());
    m_connect->setVisible(!connected);
    const auto error = m_screen->connectionError();
    // An error is shown while disconnected and present. Without one the label keeps its last text,
    // which can't be seen because its section is hidden.
    m_errorSection->setVisible(!connected && error.has_value());
    if (error)
        m_error->setValue(*error, QStringLiteral("exclamationmark.triangle"), SyncTint::red);
    for (SettingsSection *section : std::as_const(m_connectedSections))
        section->setVisible(connected);

    if (!connected) {
        // setText() moves the cursor to the end and clears the undo history, so the field is left
        // alone when it already matches. Otherwise each keystroke in the middle of a token, which
        // can come back here through the screen, would make the cursor jump.
        if (m_token->text() != m_screen->token())
            m_token->setText(m_screen->token());
        m_token->setEnabled(m_screen->isTokenEditable());
        // The link and the account picker take turns: the link helps to get a token, and it gives
        // way once there are accounts to choose from.
        m_createToken->setVisible(!m_screen->showsAccountPicker());
        m_accountBlock->setVisible(m_screen->showsAccountPicker());
        // The options are replaced when they differ, before the selection is set, so the selection
        // is applied to the current list.
        if (const ThemedPickerOptions accounts = m_screen->accountOptions(); accounts != m_account->options())
            m_account->setOptions(accounts);
        // With no account selected, an invalid QVariant is passed, which stands for no selection.
        const auto selected = m_screen->selectedAccountID();
        m_account->setSelection(selected ? QVariant::fromValue(*selected) : QVariant());
        const auto navigation = m_screen->navigation();
        m_navigation->setVisible(navigation.has_value());
        if (navigation)
            m_navigation->setNavigation(*navigation);
    } else {
        m_accountName->setText(m_screen->accountText());
        const auto user = m_screen->signedInAs();
        m_signedInRow->setVisible(user.has_value());
        m_signedInAs->setText(user.value_or(QString()));
        // The rows are asked for again because their text, symbol and tint may have changed; the
        // index matches the order in which buildConnectedSections() stored the labels.
        const QList<SyncValueRow> what = m_screen->whatSyncsRows();
        for (qsizetype i = 0; i < what.size(); ++i)
            m_whatSyncs.at(i)->setValue(what.at(i).text, what.at(i).symbol, what.at(i).tint);
        const QList<SyncValueRow> local = m_screen->localOnlyRows();
        for (qsizetype i = 0; i < local.size(); ++i)
            m_localOnly.at(i)->setValue(local.at(i).text, local.at(i).symbol, local.at(i).tint);
        const SyncStatusRows status = m_screen->statusRows();
        m_status->show(status);
        showSyncNow(m_syncNow, status.isSyncing);
    }
    // This comes last, so a question opens over a view that already shows the current state.
    presentQuestions();
}

// Keeps at most one question open. The local-data choice goes first: if the screen reports both,
// the disconnect question has to wait for a later call, after the first has been answered and
// m_question cleared. A call while a question is up does nothing, so repeated refreshes don't
// stack boxes.
void HarvestSyncSettingsView::presentQuestions()
{
    if (m_question)
        return;
    if (m_screen->isChoosingLocalData())
        askLocalData();
    else if (m_screen->isConfirmingDisconnect())
        askDisconnect();
}

// The order of the buttons is part of the contract with askLocalData(), which reads the answer by
// position: 0 creates a profile, 1 erases, and anything else cancels. Moving a button here means
// changing the comparison there.
QMessageBox *HarvestSyncSettingsView::makeLocalDataQuestion(QWidget *parent)
{
    return SyncAlert::make(
        parent, QStringLiteral("harvest.localData"), HarvestSyncScreen::localDataTitle(),
        HarvestSyncScreen::localDataMessage(),
        {{text("sync.harvest.local_data.create_profile"), QMessageBox::AcceptRole,
          QStringLiteral("harvest.localData.createProfile")},
         {text("sync.harvest.local_data.erase"), QMessageBox::DestructiveRole, QStringLiteral("harvest.localData.erase")},
         {text("common.cancel"), QMessageBox::RejectRole, QStringLiteral("harvest.localData.cancel")}});
}

// The confirming button has to stay first, because askDisconnect() takes answer 0 as consent.
QMessageBox *HarvestSyncSettingsView::makeDisconnectQuestion(QWidget *parent)
{
    return SyncAlert::make(
        parent, QStringLiteral("harvest.disconnectConfirmation"), HarvestSyncScreen::disconnectTitle(),
        HarvestSyncScreen::disconnectMessage(),
        {{text("sync.action.disconnect"), QMessageBox::DestructiveRole, QStringLiteral("harvest.disconnect.confirm")},
         {text("common.cancel"), QMessageBox::RejectRole, QStringLiteral("harvest.disconnect.cancel")}});
}

void HarvestSyncSettingsView::askLocalData()
{
    using Choice = HarvestSyncScreen::LocalDataChoice;
    // The callback holds both objects through QPointer, since either may be gone by the time the
    // answer arrives. m_question is cleared before the screen hears the answer: the screen may
    // signal a change at once, and presentQuestions() would return early if the old box still
    // counted as open.
    m_question = SyncAlert::open(
        makeLocalDataQuestion(this),
        [self = QPointer<HarvestSyncSettingsView>(this), screen = QPointer<HarvestSyncScreen>(m_screen)](int answer) {
            if (self)
                self->m_question = nullptr;
            if (!screen)
                return;
            if (answer == 0)
                screen->chooseLocalData(Choice::createProfile);
            else if (answer == 1)
                screen->chooseLocalData(Choice::erase);
            else
                screen->dismissLocalDataChoice();
        });
}

// Passes each answer on, including a cancel, so the screen can end its confirming state. For
// example, the first button gives 0 and therefore true, while the second gives 1 and therefore
// false.
void HarvestSyncSettingsView::askDisconnect()
{
    m_question = SyncAlert::open(
        makeDisconnectQuestion(this),
        [self = QPointer<HarvestSyncSettingsView>(this), screen = QPointer<HarvestSyncScreen>(m_screen)](int answer) {
            if (self)
                self->m_question = nullptr;
            if (screen)
                screen->answerDisconnect(answer == 0);
        });
}
