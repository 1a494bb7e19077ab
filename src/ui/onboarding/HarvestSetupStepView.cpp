/*
 * Builds the page that takes a Harvest token and, when there is a choice, the account to use.
 * Typed text goes into the OnboardingModel and a picked account into the SyncModel; signals from
 * both lead to refresh, which updates the controls. The static functions of OnboardingHarvestPage
 * decide from the sync state what is enabled, visible or reported, so the view holds layout and
 * wiring but no connection rules.
 */
#include "HarvestSetupStepView.h"

#include "ErrorLine.h"
#include "LinkButton.h"
#include "onboarding/OnboardingHarvestPage.h"
#include "onboarding/OnboardingModel.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "sync/SyncModel.h"
#include "sync/SyncProvider.h"
#include "ui/theme/ThemedLabel.h"
#include "ui/theme/ThemedPicker.h"

#include "ui/theme/ThemedTextFieldStyle.h"

#include <QLineEdit>
#include <QVBoxLayout>

HarvestSetupStepView::HarvestSetupStepView(OnboardingModel &model, QWidget *parent)
    : OnboardingPage(model, localizedText(QStringLiteral("onboarding.harvest.setup.title")),
                     localizedText(QStringLiteral("onboarding.harvest.setup.description"), {appDisplayName()}), parent),
      m_link(new LinkButton(localizedText(QStringLiteral("sync.harvest.create_token")),
                            OnboardingHarvestPage::developersPage())),
      m_token(new QLineEdit),
      m_accounts(new ThemedPicker(localizedText(QStringLiteral("sync.harvest.account")))),
      m_connected(new ThemedLabel(TextStyle::callout)),
      m_error(new ErrorLine)
{
    auto *panel = new OnboardingBox(14, 18, 14);
    QVBoxLayout *box = panel->boxLayout();
    m_link->setObjectName(QStringLiteral("onboarding.harvest.developers"));
    box->addWidget(m_link, 0, Qt::AlignLeft);
    ThemedTextFieldStyle::apply(m_token);
    // The token is a credential, so the field shows masking characters in place of what is typed.
    m_token->setEchoMode(QLineEdit::Password);
    m_token->setPlaceholderText(localizedText(QStringLiteral("sync.harvest.token.prompt")));
    m_token->setAccessibleName(localizedText(QStringLiteral("sync.harvest.token")));
    m_token->setObjectName(QStringLiteral("harvest.token"));
    box->addWidget(m_token);
    m_accounts->setObjectName(QStringLiteral("onboarding.harvest.account"));
    m_accounts->setAccessibleName(m_accounts->title());
    box->addWidget(m_accounts, 0, Qt::AlignLeft);
    m_connected->setObjectName(QStringLiteral("onboarding.harvest.connected"));
    m_connected->setWordWrap(true);
    box->addWidget(m_connected);
    m_error->setObjectName(QStringLiteral("onboarding.harvest.error"));
    box->addWidget(m_error);
    content()->addWidget(panel);

    SyncModel &sync = model.sync();
    // textEdited fires for the user's edits but not for setText, so refresh can write the field
    // without sending the text back to the model. The handlers hold references to the models,
    // which have to outlive the page.
    connect(m_token, &QLineEdit::textEdited, this, [&model](const QString &text) { model.setHarvestToken(text); });
    connect(m_accounts, &ThemedPicker::chosen, this,
            [&sync](const QVariant &value) { sync.setSelectedHarvestAccountID(value.toLongLong()); });
    // The sync state can change while the page is open, for instance when a token check starts or
    // ends. Each of these signals runs the whole refresh, so no order among them has to be
    // assumed.
    for (const auto signal : {&SyncModel::harvestAccountsChanged, &SyncModel::isCheckingHarvestTokenChanged,
                              &SyncModel::harvestConnectionErrorChanged, &SyncModel::selectedHarvestAccountIDChanged,
                              &SyncModel::providerGenerationChanged, &SyncModel::statusChanged})
        connect(&sync, signal, this, &HarvestSetupStepView::refresh);
    connect(&model, &OnboardingModel::harvestTokenChanged, this, &HarvestSetupStepView::refresh);
    refresh();
}

QWidget *HarvestSetupStepView::firstFocus() const
{
    // A disabled field cannot take the keyboard focus, so the link stands in for it. The cast
    // gives both branches a common type.
    return m_token->isEnabled() ? static_cast<QWidget *>(m_token) : m_link;
}

void HarvestSetupStepView::refresh()
{
    const SyncModel &sync = model().sync();
    // Each edit comes back here through harvestTokenChanged. Setting an equal text again would
    // move the cursor to the end, so typing in the middle of the token would jump after every
    // character.
    if (m_token->text() != model().harvestToken())
        m_token->setText(model().harvestToken());
    m_token->setEnabled(OnboardingHarvestPage::tokenFieldEnabled(sync));
    const bool picking = OnboardingHarvestPage::showsAccountPicker(sync);
    // The options are rebuilt only while the picker is shown. They are set before the selection so
    // that the selected id has an entry to match; with no account selected, an invalid QVariant
    // stands for no selection.
    if (picking) {
        QList<ThemedPickerOption> options;
        for (const auto &account : sync.harvestAccounts())
            options << ThemedPickerOption{QVariant::fromValue(account.id), account.name};
        m_accounts->setOptions(ThemedPickerOptions(options));
        m_accounts->setSelection(sync.selectedHarvestAccountID() ? QVariant::fromValue(*sync.selectedHarvestAccountID())
                                                                  : QVariant());
    }
    m_accounts->setVisible(picking);
    // Without a connected text the label is hidden as well as emptied, so it takes no room in the
    // panel's layout.
    const auto connected = OnboardingHarvestPage::connectedText(sync);
    m_connected->setText(connected.value_or(QString()));
    m_connected->setVisible(connected.has_value());
    // The line manages its own visibility: setError shows it for a text and hides it for none.
    m_error->setError(OnboardingHarvestPage::errorLine(sync));
}
