/*
 * Decides which pending dialog a content view shows next, which view hosts the model's dialogs,
 * and what the store recovery alert says. The order of the tests is the priority, so moving one
 * changes which dialog waits.
 */
#include "ContentDialogs.h"

#include "platform/LocalizedText.h"
#include "time/DateFormatter.h"

std::optional<ContentDialog> nextContentDialog(const ContentDialogDemand &demand, bool hostsModelDialogs)
{
    // Tested before the hosting check, so a view that does not host the model's dialogs can still
    // open its own editor.
    if (demand.editing)
        return ContentDialog::editor;
    if (!hostsModelDialogs)
        return std::nullopt;
    // Before the first-run wizard it may bring back: it tells why.
    if (demand.settingsReset)
        return ContentDialog::settingsReset;
    if (demand.idleQuestion)
        return ContentDialog::idleQuestion;
    if (demand.onboarding)
        return ContentDialog::onboarding;
    if (demand.error)
        return ContentDialog::error;
    if (demand.storeRecovery)
        return ContentDialog::storeRecovery;
    if (demand.notice)
        return ContentDialog::notice;
    return std::nullopt;
}

bool hostsModelDialogs(ContentPresentation presentation, bool mainWindowVisible)
{
    // Exactly one presentation passes for either visibility: with the main window visible it gives
    // true and the day panel false, and hidden the two swap.
    return (presentation == ContentPresentation::mainWindow) == mainWindowVisible;
}

QString storeRecoveryText(const QString &profileName, const QString &reason,
                          const std::optional<QDateTime> &newestBackup, const StandInWork &work,
                          bool heldNothing)
{
    // The reason is the store engine's own text, without a full stop: it stands as a paragraph of its
    // own rather than running into the offer.
    QStringList paragraphs{
        localizedText(QStringLiteral("store.recovery.message.temporary"), {profileName, reason.trimmed()}).trimmed()};
    if (newestBackup)
        paragraphs << localizedText(
            heldNothing ? QStringLiteral("store.recovery.message.backup_nothing_kept")
                        : QStringLiteral("store.recovery.message.backup"),
            {fullDateFormatter().format(*newestBackup), shortTimeFormatter().format(*newestBackup)});
    const StandInWork replaced = work.replacedByRestore();
    // Added work is mentioned only beside a backup offer, since without a restore nothing replaces
    // it.
    if (newestBackup && !replaced.isEmpty())
        paragraphs << localizedText(QStringLiteral("store.recovery.message.added"), {replaced.description()});
    return paragraphs.join(QStringLiteral("\n\n"));
}
