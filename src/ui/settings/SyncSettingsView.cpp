/*
 * Shows one sync screen at a time, as chosen by SyncSettingsFlow. The flow holds the step and the
 * typed token; its contentChanged signal leads to showContent, which drops the old screen, has
 * makeContent build the new one and carries the keyboard focus over. Clicks in the setup steps go
 * to the flow, which answers with the next contentChanged.
 */
#include "SyncSettingsView.h"

#include "HarvestSyncOverviewView.h"
#include "HarvestSyncSettingsView.h"
#include "OwnServerSyncSettingsView.h"
#include "SettingsForm.h"
#include "SettingsSection.h"
#include "SyncProviderRowButton.h"
#include "platform/LocalizedText.h"

#include <QApplication>
#include <QVBoxLayout>

namespace {

// The first control a Tab would reach.
QWidget *firstTabStop(QWidget *content)
{
    for (QWidget *child : content->findChildren<QWidget *>()) {
        // Visibility is asked relative to the content, so a child hidden inside it is passed over,
        // while a tab that is itself not on screen yet still yields a control.
        if ((child->focusPolicy() & Qt::TabFocus) && child->isVisibleTo(content) && child->isEnabled())
            return child;
    }
    return nullptr;
}

} // namespace

SyncSettingsView::SyncSettingsView(AppModel &model, SyncModel &sync, SyncSettingsFlow::EnabledCheck enabled,
                                   QWidget *parent)
    : QWidget(parent),
      m_model(model),
      m_sync(sync),
      m_flow(new SyncSettingsFlow(model, sync, std::move(enabled), this)),
      m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("settings.sync"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The first step is settled before the signal is connected, so the first screen is built once,
    // by the call below.
    m_flow->prepareInitialStep();
    connect(m_flow, &SyncSettingsFlow::contentChanged, this, &SyncSettingsView::showContent);
    showContent();
}

void SyncSettingsView::showContent()
{
    bool hadFocus = false;
    if (m_content) {
        // Read before the hide, which would move the focus out of the old screen.
        hadFocus = m_content->isAncestorOf(QApplication::focusWidget());
        // Later: the change may come from a button of the old screen.
        m_content->hide();
        m_layout->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = makeContent();
    m_layout->addWidget(m_content);
    m_content->show();
    if (hadFocus) {
        if (QWidget *first = firstTabStop(m_content))
            first->setFocus(Qt::TabFocusReason);
    }
}

QWidget *SyncSettingsView::makeContent()
{
    using Content = SyncSettingsFlow::Content;
    SyncSettingsFlow *flow = m_flow;
    // The screens reach the token through these two functions and the flow keeps it, so it
    // outlasts a screen that is built again.
    const HarvestSyncScreen::TokenBinding token{[flow] { return flow->harvestToken(); },
                                                [flow](const QString &typed) { flow->setHarvestToken(typed); }};
    switch (m_flow->content()) {
    case Content::connectedHarvest:
        return new HarvestSyncSettingsView(m_model, m_sync, token);
    case Content::harvestCredentials:
        // The same view as for the connected service, but with a way back, which only the setup
        // step passes.
        return new HarvestSyncSettingsView(m_model, m_sync, token,
                                           [flow] { flow->backFromCredentials(SyncProviderKind::harvest); });
    case Content::connectedOwnServer:
    case Content::ownServerCredentials:
        return new OwnServerSyncSettingsView(m_model, m_sync);
    case Content::harvestOverview: {
        auto *overview = new HarvestSyncOverviewView(m_flow->overviewShowsBack());
        connect(overview, &HarvestSyncOverviewView::backClicked, m_flow, &SyncSettingsFlow::backToProviderChoice);
        connect(overview, &HarvestSyncOverviewView::continueClicked, m_flow,
                &SyncSettingsFlow::continueFromOverview);
        return overview;
    }
    case Content::providerChoice:
        return makeProviderChoice();
    }
    // Each case above returns. A new Content value needs a case of its own, as reaching this point
    // is undefined behaviour.
    Q_UNREACHABLE();
}

QWidget *SyncSettingsView::makeProviderChoice()
{
    auto *form = new SettingsForm;
    form->setObjectName(QStringLiteral("settings.sync.providers"));
    SettingsSection *section = form->addSection(localizedText(QStringLiteral("sync.setup.provider.title")));
    for (const SyncProviderKind kind : m_flow->availableProviders()) {
        auto *row = new SyncProviderRowButton(SyncSettingsFlow::providerRow(kind));
        // The kind is captured by value, since the loop variable is gone by the time of the click.
        connect(row, &ThemedButton::clicked, m_flow, [this, kind] { m_flow->selectProvider(kind); });
        section->addRow(row);
    }
    section->addFooter(localizedText(QStringLiteral("sync.setup.provider.description")));
    return form;
}
