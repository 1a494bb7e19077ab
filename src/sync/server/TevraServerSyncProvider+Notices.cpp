// Telling the user, once, of the changes the server replaced before it confirmed them, and of
// answers a quit or a profile switch left unstored.
#include "ServerLocalRecords.h"
#include "TevraServerSyncProvider.h"
#include "model/StoreCoordinator.h"
#include "model/StoredRecoverableEntry.h"
#include "model/StoredTevraReplacedChange.h"
#include "model/SyncConfig.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "prefs/Log.h"
#include "sync/EntryNaming.h"
#include "sync/UnstoredAnswers.h"

namespace {

// Where the change went: the recovery window is reached through the debug menu only, so the text
// says how to show it.
QString replacedChangeText(const StoredRecoverableEntry &archive)
{
    const RecoverableEntryContents contents = archive.contents();
    const auto end = contents.startedAt && contents.durationSeconds
                         ? std::optional(contents.startedAt->addSecs(*contents.durationSeconds))
                         : std::nullopt;
    const QString entry = namedEntryText(contents.spentDate, contents.projectName, contents.startedAt, end,
                                         double(contents.durationSeconds.value_or(0)));
    return localizedText(textKey("sync.notice.change_replaced"),
                         {entry, localizedText(textKey("commands.debug")), localizedText(textKey("recovery.title")),
                          localizedText(textKey("settings.general.debug_mode")),
                          localizedText(textKey("settings.tab.general"))});
}

} // namespace

void TevraServerSyncProvider::tellReplacedChanges(const QUuid &profileID, const std::optional<QString> &shown)
{
    QStringList told;
    // Only a quit or a switch leaves them: while this provider runs, the mark of an answer waiting is
    // cleared when its turn comes.
    if (const auto answers = takeUnstoredAnswers(SyncConfig{profileID}))
        told.append(*answers);
    StoreContext &ctx = context();
    try {
        const auto notices = StoredTevraReplacedChange::ofConnection(ctx, profileID);
        QList<QString> ids;
        for (const auto &notice : notices)
            ids.append(notice->id());
        const auto archives = fetchMapByIDs<StoredRecoverableEntry>(ctx, ids);
        for (const auto &notice : notices) {
            // Brought back or expired before it was told: nothing is left to point at.
            if (const auto archive = archives.value(notice->id())) {
                try {
                    told.append(replacedChangeText(*archive));
                } catch (const RecoverableEntryDecodeError &error) {
                    qCWarning(Log::sync).noquote()
                        << "A replaced change's copy does not read:" << error.logDescription();
                }
            }
            ctx.deleteRecord(notice);
        }
        if (ctx.hasChanges())
            savePassWork(ctx);
    } catch (const AppError &error) {
        ctx.rollback();
        qCWarning(Log::sync).noquote() << "Replaced changes could not be marked told:" << error.logDescription();
    }
    if (told.isEmpty()) {
        setLastError(shown);
        return;
    }
    qCWarning(Log::sync).noquote() << "Told of" << told.size() << "changes the server replaced before confirming them";
    if (shown)
        told.append(*shown);
    QString text = told.takeFirst();
    for (const QString &next : std::as_const(told))
        text = localizedText(textKey("sync.notice.joined"), {text, next});
    setLastError(text, !shown);
}
