#pragma once

#include <QString>
#include <optional>

class AppModel;
class SyncModel;

// The own-server step's error line: the sync model's connect error, else the provider's last error.
class OnboardingServerPage
{
public:
    static std::optional<QString> errorLine(const SyncModel &sync);
    // The active profile syncs with the own server already (a pairing link connected it).
    static bool isConnected(const AppModel &app);
    // What the step and the storage card say then; none otherwise.
    static std::optional<QString> connectedText(const AppModel &app);
    // The address field's prompt: an example, never a value.
    static QString addressPrompt();
};
