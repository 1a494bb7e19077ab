#include "UpdateChecking.h"

#include "prefs/AppDefaults.h"
#include "prefs/BundleInfo.h"
#include "shell/UpdateCheckSchedule.h"
#include "time/AppClock.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/updater/UpdateCheckDialogs.h"
#include "updater/InstalledBundle.h"
#include "updater/SelfUpdaterLaunch.h"
#include "updater/UpdateCheck.h"
#include "updater/UpdateCheckTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>

namespace {

// The string table's placeholder is "%1"; the check fills "%@".
QString withCheckPlaceholder(QString text)
{
    return text.replace(QStringLiteral("%1"), QStringLiteral("%@"));
}

void applyApplicationTexts()
{
    const auto texts = UpdateCheckSchedule::Texts::current();
    UpdateCheckTranslations::appIsUpToDateDescription = texts.upToDate;
    UpdateCheckTranslations::updateAvailable = withCheckPlaceholder(texts.availableTitle);
    UpdateCheckTranslations::updateAvailableSubtitle = withCheckPlaceholder(texts.availableSubtitle);
    UpdateCheckTranslations::updateAvailableDescription = texts.availableMessage;
}

} // namespace

UpdateChecking::UpdateChecking(LaunchEnvironment launch, const ThemeManager &themes)
    : m_launch(std::move(launch)),
      m_network(std::make_unique<QNetworkAccessManager>()),
      m_dialogs(std::make_unique<UpdateCheckDialogs>(
          [&themes](QWidget &dialog) { applyThemeRoot(&dialog, themes.theme(), ThemeRootForm::full); }))
{
    m_launchCheck.setSingleShot(true);
    m_launchCheck.callOnTimeout([this] { checkIfDue(); });
}

UpdateChecking::~UpdateChecking() = default;

QCoro::Task<> UpdateChecking::check(bool interactive)
{
    const auto cask = UpdateCheckSchedule::updateCaskURL();
    if (isRunningUnitTests(m_launch) || !cask)
        co_return;
    if (m_running) {
        m_dialogs->raise();
        co_return;
    }
    m_running = true;
    applyApplicationTexts();
    const BundleInfo &bundle = BundleInfo::main();
    UpdateCheck::Setup setup;
    setup.caskUrl = *cask;
    setup.isInteractive = interactive;
    setup.bundleName = bundle.name.value_or(appDisplayName());
    setup.current = AppVersion::parse(bundle.shortVersion.value_or(QString()) + QLatin1Char('_')
                                      + bundle.version.value_or(QString()))
                        .value_or(AppVersion(QString()));
    setup.website = appWebsiteURL();
    setup.installFolder = InstallFolder::ofExecutable(QCoreApplication::applicationFilePath());
    setup.updaterProgram = QDir(QCoreApplication::applicationDirPath()).filePath(SelfUpdaterLaunch::programName);
    setup.updaterFolder = UpdateCheckSchedule::selfUpdaterPath();
    setup.network = m_network.get();
    UpdateCheck updateCheck(setup, *m_dialogs);
    co_await updateCheck.perform();
    m_running = false;
}

QCoro::Task<> UpdateChecking::checkIfDue()
{
    if (isRunningUnitTests(m_launch) || !UpdateCheckSchedule::claimLaunchCheck(appDefaults(), AppClock::now()))
        co_return;
    co_await check(false);
}

QCoro::Task<> UpdateChecking::checkIfDueAfterLaunch()
{
    m_launchCheck.start(launchCheckDelay);
    co_return;
}
