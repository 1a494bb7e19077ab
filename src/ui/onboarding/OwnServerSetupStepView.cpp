/*
 * Shows either a form for the server's address and token or a line saying that the profile is
 * connected. Typing goes straight to the model, and refresh() brings back the model's texts, the
 * last error and the connection state. It runs at the end of the constructor, on three signals of
 * the sync model and whenever the wizard turns to the page.
 */
#include "OwnServerSetupStepView.h"

#include "ErrorLine.h"
#include "onboarding/OnboardingModel.h"
#include "onboarding/OnboardingServerPage.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "sync/SyncModel.h"
#include "ui/theme/ThemedLabel.h"

#include "ui/theme/ThemedTextFieldStyle.h"

#include <QLineEdit>
#include <QVBoxLayout>

OwnServerSetupStepView::OwnServerSetupStepView(OnboardingModel &model, QWidget *parent)
    : OnboardingPage(model, localizedText(QStringLiteral("onboarding.tevra.setup.title")),
                     localizedText(QStringLiteral("onboarding.tevra.setup.description")), parent),
      m_address(new QLineEdit),
      m_token(new QLineEdit),
      m_error(new ErrorLine),
      m_connected(new ThemedLabel(TextStyle::callout))
{
    auto *panel = new OnboardingBox(14, 18, 14);
    QVBoxLayout *box = panel->boxLayout();
    m_connected->setObjectName(QStringLiteral("onboarding.tevra.connected"));
    m_connected->setWordWrap(true);
    box->addWidget(m_connected);
    ThemedTextFieldStyle::apply(m_address);
    ThemedTextFieldStyle::apply(m_token);
    m_address->setPlaceholderText(OnboardingServerPage::addressPrompt());
    m_address->setAccessibleName(localizedText(QStringLiteral("sync.tevra_server.url")));
    m_address->setObjectName(QStringLiteral("onboarding.tevra.url"));
    m_address->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
    box->addWidget(m_address);
    m_token->setEchoMode(QLineEdit::Password);
    m_token->setPlaceholderText(localizedText(QStringLiteral("sync.tevra_server.token.prompt")));
    m_token->setAccessibleName(m_token->placeholderText());
    m_token->setObjectName(QStringLiteral("onboarding.tevra.token"));
    box->addWidget(m_token);
    auto *note = new ThemedLabel(localizedText(QStringLiteral("onboarding.tevra.setup.note"), {appDisplayName()}),
                                 TextStyle::caption, TextLevel::secondary);
    note->setWordWrap(true);
    box->addWidget(note);
    m_note = note;
    m_error->setObjectName(QStringLiteral("onboarding.tevra.error"));
    box->addWidget(m_error);
    content()->addWidget(panel);

    // textEdited comes from the user's typing and not from setText(), so the writes in refresh()
    // do not return to the model as edits.
    connect(m_address, &QLineEdit::textEdited, this, [&model](const QString &text) { model.setTevraURL(text); });
    connect(m_token, &QLineEdit::textEdited, this, [&model](const QString &text) { model.setTevraToken(text); });
    SyncModel &sync = model.sync();
    // One list can hold the three signals because they share a pointer type; a signal with other
    // parameters needs its own connect().
    for (const auto signal : {&SyncModel::coordinatorErrorChanged, &SyncModel::statusChanged,
                              &SyncModel::providerGenerationChanged})
        connect(&sync, signal, this, &OwnServerSetupStepView::refresh);
    refresh();
}

QWidget *OwnServerSetupStepView::firstFocus() const
{
    // isHidden() reports only the field's own hiding by refresh(), while isVisible() would also be
    // false under a hidden page. Null sends the focus to the footer buttons.
    return m_address->isHidden() ? nullptr : m_address;
}

void OwnServerSetupStepView::refresh()
{
    // Written only when it differs, as setText() moves the cursor to the end: a sync signal
    // arriving while the user types in the middle would otherwise throw the cursor.
    if (m_address->text() != model().tevraURL())
        m_address->setText(model().tevraURL());
    if (m_token->text() != model().tevraToken())
        m_token->setText(model().tevraToken());
    m_error->setError(OnboardingServerPage::errorLine(model().sync()));
    // An empty optional means not connected: the line hides, and the two fields and the note show.
    const auto connected = OnboardingServerPage::connectedText(model().app());
    m_connected->setText(connected.value_or(QString()));
    m_connected->setVisible(connected.has_value());
    for (QWidget *asking : {static_cast<QWidget *>(m_address), static_cast<QWidget *>(m_token), m_note})
        asking->setVisible(!connected);
}
