/*
 * Steers the onboarding flow: it holds the typed answers and the current step, and computes the
 * step list, the footer buttons and the progress from them on demand. Changes that affect the
 * navigation, whether made here, in the preferences or in the sync model, are funnelled into
 * navigationChanged. Footer presses arrive through activate, and moving forward is gated by
 * canContinue. Finishing acts on the answers: it creates the first project where the source calls
 * for one, marks onboarding complete and may start a connection that outlives this object.
 */
#include "OnboardingModel.h"

#include "OnboardingConnection.h"
#include "OnboardingHarvestPage.h"
#include "OnboardingServerPage.h"
#include "core/AppModel.h"
#include "core/WindowManaging.h"
#include "net/SafeNetworkRequest.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "prefs/Preferences.h"
#include "sync/SyncModel.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace {

// Runs `action` on the next turn of the event loop while the model lives.
void afterThisTurn(AppModel &app, std::function<void(AppModel &)> action)
{
    // With the app model as context object, the timer drops the call if the model is destroyed
    // first. The delay also means the action runs after finish has returned.
    QTimer::singleShot(0, &app, [model = QPointer<AppModel>(&app), action = std::move(action)] {
        if (model)
            action(*model);
    });
}

} // namespace

// The profile and store generation are remembered as they are now; finish and confirmSkip compare
// against them, so a flow left open across a profile switch does not act on the wrong one. The
// task names get their fixed number of rows here.
OnboardingModel::OnboardingModel(AppModel &app, SyncModel &sync, const QMap<SyncProviderKind, bool> &availability,
                                 QObject *parent)
    : QObject(parent),
      m_app(app),
      m_sync(sync),
      m_availability(availability),
      m_profileID(app.activeProfileID()),
      m_storeGeneration(app.storeGeneration()),
      m_taskNames(taskRowCount, QString())
{
    // The step list and buttons are not cached, so listeners learn of a change only through
    // navigationChanged. A new field that visibleSteps or canContinue reads needs its signal in
    // this list, or the footer stays outdated.
    for (const auto signal : {&OnboardingModel::stepChanged, &OnboardingModel::sourceChanged,
                              &OnboardingModel::harvestTokenChanged, &OnboardingModel::tevraURLChanged,
                              &OnboardingModel::tevraTokenChanged, &OnboardingModel::tevraHasDataChanged})
        connect(this, signal, this, &OnboardingModel::navigationChanged);
    // This preference decides whether the hot-key step is listed.
    connect(&prefs(), &Preferences::alwaysPreferQuickEntryChanged, this, &OnboardingModel::navigationChanged);
    // A pairing link may connect the profile while the flow runs.
    connect(&m_app, &AppModel::profilesChanged, this, &OnboardingModel::navigationChanged);
    // These feed OnboardingHarvestPage::state and the account choice, on which the Continue
    // button's label and enabled state depend.
    for (const auto signal : {&SyncModel::harvestAccountsChanged, &SyncModel::isCheckingHarvestTokenChanged,
                              &SyncModel::selectedHarvestAccountIDChanged, &SyncModel::statusChanged})
        connect(&m_sync, signal, this, &OnboardingModel::navigationChanged);
}

OnboardingModel::~OnboardingModel() = default;

Preferences &OnboardingModel::prefs() const
{
    return m_app.prefs();
}

// ---- State ----

void OnboardingModel::setStep(OnboardingStep step)
{
    // An unchanged value emits nothing here and in the setters below, so a view that writes back
    // what it just received starts no signal loop.
    if (step == m_step)
        return;
    m_step = step;
    emit stepChanged();
}

void OnboardingModel::setProjectName(const QString &name)
{
    if (name == m_projectName)
        return;
    m_projectName = name;
    emit projectNameChanged();
}

void OnboardingModel::setTaskName(int row, const QString &name)
{
    // Rows outside the fixed list are ignored; the list never grows from here.
    if (row < 0 || row >= m_taskNames.size() || m_taskNames.at(row) == name)
        return;
    m_taskNames[row] = name;
    emit taskNamesChanged();
}

void OnboardingModel::setHarvestToken(const QString &token)
{
    if (token == m_harvestToken)
        return;
    m_harvestToken = token;
    emit harvestTokenChanged();
}

void OnboardingModel::setTevraURL(const QString &url)
{
    if (url == m_tevraURL)
        return;
    m_tevraURL = url;
    emit tevraURLChanged();
}

void OnboardingModel::setTevraToken(const QString &token)
{
    if (token == m_tevraToken)
        return;
    m_tevraToken = token;
    emit tevraTokenChanged();
}

void OnboardingModel::setTevraHasData(bool hasData)
{
    if (hasData == m_tevraHasData)
        return;
    m_tevraHasData = hasData;
    emit tevraHasDataChanged();
}

void OnboardingModel::setConfirmingSkip(bool confirming)
{
    if (confirming == m_confirmingSkip)
        return;
    m_confirmingSkip = confirming;
    emit confirmingSkipChanged();
}

// ---- Derived ----

QList<OnboardingStep> OnboardingModel::visibleSteps() const
{
    // Steps must be appended in the order OnboardingStep declares them, because goBack and
    // goForward find neighbours by comparing enum values. A local source without quick entry gives
    // source, entry, goal, appearance, menuBar, project, done: seven steps.
    QList<OnboardingStep> steps{OnboardingStep::source, OnboardingStep::entry};
    if (prefs().alwaysPreferQuickEntry())
        steps << OnboardingStep::hotkey;
    steps << OnboardingStep::goal << OnboardingStep::appearance << OnboardingStep::menuBar;
    // A connected profile's data was settled when it connected.
    const bool connectedServer = m_source == OnboardingSource::tevraServer && isOwnServerConnected();
    if (m_source == OnboardingSource::tevraServer && !connectedServer)
        steps << OnboardingStep::serverData;
    if (m_source) {
        switch (*m_source) {
        case OnboardingSource::local:
            steps << OnboardingStep::project;
            break;
        case OnboardingSource::harvest:
            steps << OnboardingStep::sync;
            break;
        case OnboardingSource::tevraServer:
            // A fresh start on a server still to be connected is the one server case that asks for
            // a project. It then lists serverData, project and sync in a row, while a server with
            // data skips the project.
            if (!m_tevraHasData && !connectedServer)
                steps << OnboardingStep::project;
            steps << OnboardingStep::sync;
            break;
        }
    }
    steps << OnboardingStep::done;
    return steps;
}

int OnboardingModel::stepPosition() const
{
    const qsizetype index = visibleSteps().indexOf(m_step);
    // A step that has left the list has index -1 and reports position 1, so the progress text
    // stays within its range.
    return index < 0 ? 1 : int(index) + 1;
}

QString OnboardingModel::progressText() const
{
    // The number of steps depends on the source, so no total is shown until one is chosen.
    if (!m_source)
        return localizedText(QStringLiteral("onboarding.progress.start"));
    return localizedText(QStringLiteral("onboarding.progress"),
                         {QString::number(stepPosition()), QString::number(visibleSteps().size())});
}

QString OnboardingModel::stepShortTitle() const
{
    return localizedText(shortTitleKey(m_step));
}

bool OnboardingModel::onHarvestSync() const
{
    return m_step == OnboardingStep::sync && m_source == OnboardingSource::harvest;
}

bool OnboardingModel::harvestNeedsCheck() const
{
    // A running check still counts as needing one: the button keeps its check label, and
    // canContinue disables it until the answer arrives.
    const auto state = OnboardingHarvestPage::state(m_sync);
    return state == OnboardingHarvestPage::State::noAccounts || state == OnboardingHarvestPage::State::checking;
}

OnboardingFooterButton OnboardingModel::leftButton() const
{
    if (m_step == OnboardingStep::source)
        return {OnboardingFooterButton::Action::skip, QStringLiteral("onboarding.skip"),
                QStringLiteral("onboarding.skip"), true};
    return {OnboardingFooterButton::Action::back, QStringLiteral("onboarding.back"), QStringLiteral("common.back"),
            true};
}

OnboardingFooterButton OnboardingModel::rightButton() const
{
    if (m_step == OnboardingStep::done)
        return {OnboardingFooterButton::Action::finish, QStringLiteral("onboarding.finish"),
                QStringLiteral("onboarding.done.finish"), true};
    // The button keeps one identifier in both roles; only its action and label change, so a lookup
    // by identifier finds it before and after the token check.
    const bool checks = onHarvestSync() && harvestNeedsCheck();
    return {checks ? OnboardingFooterButton::Action::checkToken : OnboardingFooterButton::Action::proceed,
            QStringLiteral("onboarding.continue"),
            checks ? QStringLiteral("onboarding.harvest.check") : QStringLiteral("common.continue"), canContinue()};
}

bool OnboardingModel::canContinue() const
{
    switch (m_step) {
    case OnboardingStep::source:
        return m_source.has_value();
    case OnboardingStep::sync:
        if (m_source == OnboardingSource::harvest) {
            switch (OnboardingHarvestPage::state(m_sync)) {
            case OnboardingHarvestPage::State::noAccounts:
                // In this state the press starts the token check, so a token that is not blank is
                // enough.
                return !m_harvestToken.trimmed().isEmpty();
            case OnboardingHarvestPage::State::checking:
                return false;
            case OnboardingHarvestPage::State::accountsLoaded:
                return m_sync.selectedHarvestAccountID().has_value();
            case OnboardingHarvestPage::State::connected:
                return true;
            }
        }
        // An existing connection needs no input. Otherwise both the address must parse and the
        // token must hold more than spaces.
        if (m_source == OnboardingSource::tevraServer)
            return isOwnServerConnected() || (parsedServerURL() && !m_tevraToken.trimmed().isEmpty());
        return true;
    default:
        return true;
    }
}

std::optional<QUrl> OnboardingModel::parsedServerURL() const
{
    // Strict mode refuses malformed input that QUrl's default mode would try to correct. The
    // address must also pass the rule for all requests, so plain http to a host that is not
    // loopback gives no URL and keeps Continue disabled.
    const QUrl url(m_tevraURL.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || !SafeNetworkRequest::isAllowedURL(url))
        return std::nullopt;
    return url;
}

// ---- The storage step ----

bool OnboardingModel::isOwnServerAvailable() const
{
    // A kind missing from the map counts as unavailable, but a profile already connected to its
    // server keeps the option regardless of the map.
    return m_availability.value(SyncProviderKind::tevraServer, false) || isOwnServerConnected();
}

bool OnboardingModel::isOwnServerConnected() const
{
    return OnboardingServerPage::isConnected(m_app);
}

bool OnboardingModel::isSourceOffered(OnboardingSource source) const
{
    return source != OnboardingSource::harvest || m_app.usesHarvestSync();
}

bool OnboardingModel::isSourceEnabled(OnboardingSource source) const
{
    // Offered and enabled differ: Harvest disappears when the app does not use it, while an
    // unavailable own server keeps its card but cannot be chosen.
    return isSourceOffered(source) && (source != OnboardingSource::tevraServer || isOwnServerAvailable());
}

QList<OnboardingStorageCard> OnboardingModel::storageCards() const
{
    const QString appName = appDisplayName();
    QList<OnboardingStorageCard> cards;
    auto add = [&](OnboardingSource source, const char *symbol, const char *titleKey, const QString &description,
                   const char *identifier) {
        // Checked per card, so a source that is not offered leaves no gap and the others keep
        // their order.
        if (!isSourceOffered(source))
            return;
        const bool enabled = isSourceEnabled(source);
        cards << OnboardingStorageCard{source,
                                       QString::fromLatin1(symbol),
                                       localizedText(QString::fromLatin1(titleKey)),
                                       description,
                                       QString::fromLatin1(identifier),
                                       m_source == source,
                                       enabled,
                                       enabled ? 1.0 : 0.62};
    };
    add(OnboardingSource::local, "internaldrive", "onboarding.local.title",
        localizedText(QStringLiteral("onboarding.local.description")), "onboarding.local");
    add(OnboardingSource::harvest, "arrow.triangle.2.circlepath", "onboarding.harvest.title",
        localizedText(QStringLiteral("onboarding.harvest.long_description"), {appName}), "onboarding.harvest");
    // When connected, this text takes the place of both the long description and the coming-soon
    // line.
    const std::optional<QString> connected = OnboardingServerPage::connectedText(m_app);
    add(OnboardingSource::tevraServer, "cloud", "onboarding.tevra_server.title",
        connected ? *connected
                  : localizedText(isOwnServerAvailable() ? QStringLiteral("onboarding.tevra_server.long_description")
                                                         : QStringLiteral("onboarding.tevra_server.coming_soon")),
        "onboarding.tevra");
    return cards;
}

// ---- Actions ----

bool OnboardingModel::chooseSource(OnboardingSource source)
{
    // Refused here as well as in the card, so a caller that ignores the enabled flag cannot select
    // the source.
    if (!isSourceEnabled(source))
        return false;
    // Runs only when moving away from Harvest, not on the first choice or when Harvest is chosen
    // again. The setup and token are cleared before sourceChanged is emitted, so its listeners do
    // not meet leftovers of the old source.
    if (m_source == OnboardingSource::harvest && source != OnboardingSource::harvest) {
        m_sync.resetHarvestSetup();
        setHarvestToken(QString());
    }
    if (m_source != source) {
        m_source = source;
        emit sourceChanged();
    }
    return true;
}

// The list keeps the steps' declaration order, so a step that left it (the quick-entry preference
// changed elsewhere while its step was shown) still has a place between two listed ones: Back and
// Continue then go to those instead of leaving the user stuck.
void OnboardingModel::goBack()
{
    const QList<OnboardingStep> steps = visibleSteps();
    // Searching from the end finds the nearest earlier step. If the hot-key step leaves the list
    // while shown, Back goes to entry and Continue to goal. On the first step nothing matches and
    // the step stays.
    const auto before = std::find_if(steps.crbegin(), steps.crend(), [this](OnboardingStep s) { return s < m_step; });
    if (before != steps.crend())
        setStep(*before);
}

void OnboardingModel::goForward()
{
    // Checked again here because a press can arrive through activate whatever the button showed.
    if (!canContinue())
        return;
    // The step does not change on this press. Once the check has loaded accounts and one is
    // selected, the next press falls through to the search below.
    if (onHarvestSync() && harvestNeedsCheck()) {
        startTokenCheck();
        return;
    }
    const QList<OnboardingStep> steps = visibleSteps();
    const auto after = std::find_if(steps.cbegin(), steps.cend(), [this](OnboardingStep s) { return s > m_step; });
    if (after != steps.cend())
        setStep(*after);
}

void OnboardingModel::startTokenCheck()
{
    // The check's outcome shows only through the sync model, which drops a reply made outdated
    // by a reset of its Harvest setup (another storage chosen, another profile).
    [](QPointer<SyncModel> sync, QString token) -> QCoro::Task<> {
        // Pointer and token are parameters rather than captures: parameters live in the
        // coroutine's frame, while captures would go with the temporary lambda as soon as this
        // function returns.
        if (sync)
            co_await sync->checkHarvestToken(std::move(token));
    }(QPointer<SyncModel>(&m_sync), m_harvestToken);
}

void OnboardingModel::requestSkip()
{
    setConfirmingSkip(true);
}

void OnboardingModel::cancelSkip()
{
    setConfirmingSkip(false);
}

void OnboardingModel::confirmSkip()
{
    // The question closes even when the profile has changed meanwhile; in that case onboarding is
    // not marked complete for the other profile.
    setConfirmingSkip(false);
    if (m_app.activeProfileID() != m_profileID)
        return;
    m_app.completeOnboarding();
}

void OnboardingModel::createFirstProject()
{
    const QString name = m_projectName.trimmed();
    // The flag makes a repeated call harmless: one flow creates at most one project. Without a
    // name there is no project, and typed task names are dropped with it.
    if (name.isEmpty() || m_createdProject)
        return;
    const auto project = m_app.addProject(name, nullptr, std::nullopt, true);
    // The flag stays false after a refusal, so finish opens no projects window and a later call
    // may try again.
    if (!project)
        return;
    for (const QString &typed : std::as_const(m_taskNames)) {
        const QString taskName = typed.trimmed();
        // A refused task is shown by the model; the others are still added.
        if (!taskName.isEmpty())
            (void)m_app.addTask(project.value(), taskName);
    }
    m_createdProject = true;
    emit createdProjectChanged();
}

void OnboardingModel::finish()
{
    // A run of another profile or store answers nothing.
    if (m_app.activeProfileID() != m_profileID || m_app.storeGeneration() != m_storeGeneration)
        return;
    // Read once before anything is changed, so the choice to create a project and the choice to
    // connect below rest on the same answer.
    const bool connectedServer = m_source == OnboardingSource::tevraServer && isOwnServerConnected();
    // The same condition under which visibleSteps lists the project step; the two must change
    // together, or a name typed earlier would create a project whose step is no longer shown.
    const bool makesProject = m_source == OnboardingSource::local
                              || (m_source == OnboardingSource::tevraServer && !m_tevraHasData && !connectedServer);
    if (makesProject)
        createFirstProject();

    if (m_source == OnboardingSource::harvest) {
        // The mark first: the connection waits for the keychain, and a quit meanwhile must not
        // bring the flow back. It connects nothing when the profile is connected already; with
        // local data it records that the user must choose how to start, which the sync settings ask.
        m_app.completeOnboarding();
        [](QPointer<SyncModel> sync) -> QCoro::Task<> {
            // Checked before the connection starts; the coroutine holds the sync model weakly and
            // nothing of this object.
            if (sync)
                co_await sync->connectHarvest();
        }(QPointer<SyncModel>(&m_sync));
        afterThisTurn(m_app, [](AppModel &app) { app.openSettings(SettingsTab::sync, SyncProviderKind::harvest); });
        return;
    }
    if (m_source == OnboardingSource::tevraServer) {
        // Marked before the address is looked at, so the flow ends even when there is nothing to
        // connect.
        m_app.completeOnboarding();
        const auto address = parsedServerURL();
        if (connectedServer || !address)
            return;
        // Queued rather than opened here, so the connection below has already been started when
        // the settings window appears. That window is where a pending connection that needs an
        // answer is confirmed.
        afterThisTurn(m_app,
                      [](AppModel &app) { app.openSettings(SettingsTab::sync, SyncProviderKind::tevraServer); });
        // The task is not awaited: a QCoro task starts at once and runs on after its handle is
        // dropped. It gets copies of the answers and weak pointers to the models, so it does not
        // depend on this object.
        connectAfterOnboarding(OnboardingConnection{&m_app, &m_sync, m_profileID, *address, m_tevraToken.trimmed(),
                                                    m_tevraHasData});
        return;
    }
    m_app.completeOnboarding();
    // Only the local source gets this far. The projects window opens when a project was really
    // created, and only if the app has a window service.
    if (m_createdProject) {
        afterThisTurn(m_app, [](AppModel &app) {
            if (WindowManaging *windows = app.services().windows)
                windows->open(AppWindow::projects);
        });
    }
}

void OnboardingModel::activate(OnboardingFooterButton::Action action)
{
    switch (action) {
    case OnboardingFooterButton::Action::skip:
        requestSkip();
        return;
    case OnboardingFooterButton::Action::back:
        goBack();
        return;
    // Both share one path because goForward decides from the current state whether to check or to
    // move on, so an action taken from an outdated button still does the right one.
    case OnboardingFooterButton::Action::checkToken:
    case OnboardingFooterButton::Action::proceed:
        goForward();
        return;
    case OnboardingFooterButton::Action::finish:
        finish();
        return;
    }
}
