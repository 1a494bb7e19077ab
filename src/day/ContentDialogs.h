#pragma once

#include "ContentPresentation.h"
#include "core/StandInWork.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The dialogs of the day content, in the order they are shown: one at a time, a later one waits.
enum class ContentDialog { editor, settingsReset, idleQuestion, onboarding, error, storeRecovery, notice };

// What is pending for the content's dialogs.
struct ContentDialogDemand {
    bool editing = false;
    bool idleQuestion = false;
    bool onboarding = false;
    bool error = false;
    bool storeRecovery = false;
    bool settingsReset = false;
    bool notice = false;
};

// The dialog to show next, when none is open. The model's questions and alerts are shown by one
// content view only (`hostsModelDialogs`), so none is answered twice.
std::optional<ContentDialog> nextContentDialog(const ContentDialogDemand &demand, bool hostsModelDialogs);
// The main window's content while it is visible, else the day panel's.
bool hostsModelDialogs(ContentPresentation presentation, bool mainWindowVisible);

// The text of the alert told when the active profile's store failed to open, in paragraphs: whose
// data it is and that changes are not kept, why, and, when the profile has an automatic backup (the
// time of the newest), the offer to restore it into a new data file, naming what the user added to
// the stand-in since, which the restore does not keep. The damaged file is told as kept beside the
// new one unless it `heldNothing` (gone, or emptied), when nothing of it is kept to read.
QString storeRecoveryText(const QString &profileName, const QString &reason,
                          const std::optional<QDateTime> &newestBackup, const StandInWork &work = {},
                          bool heldNothing = false);
