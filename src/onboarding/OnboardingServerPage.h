#pragma once

#include <QString>
#include <optional>

class SyncModel;

// The own-server step's error line: the sync model's connect error, else the provider's last error.
class OnboardingServerPage
{
public:
    static std::optional<QString> errorLine(const SyncModel &sync);
    // The address field's prompt: an example, never a value.
    static QString addressPrompt();
};
