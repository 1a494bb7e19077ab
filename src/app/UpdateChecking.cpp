/*
 * Keeps the update check down to one at a time and remembers whether an updater it started is
 * still at work. forBundle assembles the setup once; check copies it for each run, adds the
 * network and a callback, and waits for the outcome. The launch timer leads through checkIfDue
 * into the same check, not interactive. The object may be destroyed during a wait, so a coroutine
 * that touches it afterwards first asks a weak reference to m_self.
 */
#include "UpdateChecking.h"

#include "net/NetworkSession.h"
#include "platform/LocalizedText.h"
#include "prefs/AppDefaults.h"
#include "prefs/BundleInfo.h"
#include "shell/UpdateCheckSchedule.h"
#include "time/AppClock.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/ThemeRoot.h"
#include "updater/InstalledBundle.h"
#include "updater/SelfUpdaterLaunch.h"
#include "updater/UpdateCheckTranslations.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// The string table's placeholder is "%1"; the check fills "%@".
QString withCheckPlaceholder(QString text)
{
    return text.replace(QStringLiteral("%1"), QStringLiteral("%@"));
}

// These texts are shared static state, so check sets them before each run instead of once at
// launch.
void applyApplicationTexts()
{
    const auto texts = UpdateCheckSchedule::Texts::current();
    UpdateCheckTranslations::appIsUpToDateDescription = texts.upToDate;
    UpdateCheckTranslations::updateAvailable = withCheckPlaceholder(texts.availableTitle);
    UpdateCheckTranslations::updateAvailableSubtitle = withCheckPlaceholder(texts.availableSubtitle);
    UpdateCheckTranslations::updateAvailableDescription = texts.availableMessage;
}

} // namespace

std::unique_ptr<UpdateChecking> UpdateChecking::forBundle(const BundleInfo &bundle, LaunchEnvironment launch,
                                                          const ThemeManager &themes, NetworkSession &network)
{
    const auto cask = UpdateCheckSchedule::updateCaskURL(bundle);
    if (!cask)
        return nullptr;
    UpdateCheck::Setup setup;
    setup.caskUrl = *cask;
    setup.bundleName = bundle.name.value_or(appDisplayName(bundle));
    // Short version "1.4.0" and version "212" are parsed as "1.4.0_212". A missing part leaves its
    // side of the underscore empty, and text that does not parse becomes a version made from an
    // empty string.
    setup.current = AppVersion::parse(bundle.shortVersion.value_or(QString()) + QLatin1Char('_')
                                      + bundle.version.value_or(QString()))
                        .value_or(AppVersion(QString()));
    setup.website = appWebsiteURL(bundle);
    setup.installFolder = InstallFolder::ofExecutable(QCoreApplication::applicationFilePath());
    setup.updaterProgram = QDir(QCoreApplication::applicationDirPath()).filePath(SelfUpdaterLaunch::programName);
    setup.updaterFolder = UpdateCheckSchedule::selfUpdaterPath();
    // The lambda keeps a reference to `themes`, which must outlive the returned object; the theme
    // is asked for at each dialog.
    return std::make_unique<UpdateChecking>(std::move(setup), std::move(launch), network, [&themes](QWidget &dialog) {
        applyThemeRoot(&dialog, themes.theme(), ThemeRootForm::full);
    });
}

UpdateChecking::UpdateChecking(UpdateCheck::Setup setup, LaunchEnvironment launch, NetworkSession &network,
                               UpdateCheckDialogs::Decorate decorate)
    : m_setup(std::move(setup)),
      m_launch(std::move(launch)),
      m_network(network),
      m_dialogs(std::move(decorate))
{
    m_launchCheck.setSingleShot(true);
    m_launchCheck.callOnTimeout([this] { checkIfDue(); });
}

UpdateChecking::~UpdateChecking() = default;

void UpdateChecking::setQuitConfirmation(std::function<QCoro::Task<QuitConsent>()> confirmQuit)
{
    // A running check keeps the function it copied at its start; a new one counts from the next
    // check.
    m_setup.confirmQuit = std::move(confirmQuit);
}

QCoro::Task<> UpdateChecking::check(bool interactive)
{
    if (isRunningUnitTests(m_launch))
        co_return;
    // While the updater's message is already up, a further request passes this branch and reaches
    // raise() below instead of opening a second message.
    if (m_updaterRunsFor && !m_tellingUpdaterRuns) {
        if (interactive)
            co_await tellUpdaterRuns(*m_updaterRunsFor);
        co_return;
    }
    if (m_running) {
        m_dialogs.raise();
        co_return;
    }
    m_running = true;
    applyApplicationTexts();
    UpdateCheck::Setup setup = m_setup;
    setup.isInteractive = interactive;
    setup.network = m_network.manager();
    // Taken before the wait: reading m_self afterwards would already touch an object that may be
    // gone.
    const std::weak_ptr<UpdateChecking *> self = m_self;
    setup.updaterRuns = [self](std::optional<QString> version) {
        const auto alive = self.lock();
        if (!alive)
            return;
        UpdateChecking &checking = **alive;
        // Once the updater ended (it gave up, or it is ending this application), no window goes on
        // saying the update is under way.
        if (!version && checking.m_tellingUpdaterRuns)
            checking.m_dialogs.closeShown();
        checking.m_updaterRunsFor = std::move(version);
    };
    UpdateCheck updateCheck(std::move(setup), m_dialogs);
    co_await updateCheck.perform();
    if (self.expired())
        co_return;
    m_running = false;
}

// The version comes by value because the updaterRuns callback can clear m_updaterRunsFor while the
// message is open.
QCoro::Task<> UpdateChecking::tellUpdaterRuns(QString version)
{
    const std::weak_ptr<UpdateChecking *> self = m_self;
    m_tellingUpdaterRuns = true;
    const QString message = localizedText(QStringLiteral("updater.installing.title"), {appDisplayName()});
    const QString informative =
        localizedText(QStringLiteral("updater.installing.message"), {version, appDisplayName()});
    co_await m_dialogs.showMessage(message, informative, UpdateCheckTranslations::buttonOK);
    if (const auto alive = self.lock())
        (*alive)->m_tellingUpdaterRuns = false;
}

QCoro::Task<> UpdateChecking::checkIfDue()
{
    // The test runner is asked first, so under it no launch check is claimed in the defaults.
    if (isRunningUnitTests(m_launch) || !UpdateCheckSchedule::claimLaunchCheck(appDefaults(), AppClock::now()))
        co_return;
    co_await check(false);
}

QCoro::Task<> UpdateChecking::checkIfDueAfterLaunch()
{
    // Returns at once, without waiting for the check. A second call within the delay restarts the
    // timer, so one check still results.
    m_launchCheck.start(launchCheckDelay);
    co_return;
}
