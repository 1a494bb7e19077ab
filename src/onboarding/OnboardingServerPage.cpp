#include "OnboardingServerPage.h"

#include "sync/SyncModel.h"
#include "sync/SyncProvider.h"

std::optional<QString> OnboardingServerPage::errorLine(const SyncModel &sync)
{
    if (sync.coordinatorError())
        return sync.coordinatorError();
    return sync.provider().lastError();
}

QString OnboardingServerPage::addressPrompt()
{
    return QStringLiteral("https://sync.example.com");
}
