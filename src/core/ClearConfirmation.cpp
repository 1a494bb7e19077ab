/*
 * Decides whether a confirmed clear may still go ahead by comparing the model with a snapshot
 * taken at confirmation. The constructor records the profile, its store file and two counters,
 * then listens for saves. The refusal check returns text for the first mismatch it meets, testing
 * a later save last.
 */
#include "ClearConfirmation.h"

#include "AppModel.h"
#include "BackupServing.h"
#include "model/StoreCoordinator.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"

#include <QLocale>

ClearConfirmation::ClearConfirmation(const AppModel &model, const BackupServing *backups)
    : m_profileID(model.activeProfileID()),
      m_replacements(model.dataReplacements(m_profileID)),
      m_context(&model.store().context()),
      m_backups(backups)
{
    if (const StoreProfile *profile = model.store().registry().profile(m_profileID))
        m_storeFile = profile->storeFileName();
    if (backups)
        m_restoresApplied = backups->restoresApplied();
    // The lambda captures this object and has no receiver to end the connection, so the destructor
    // must cut it.
    m_saves = QObject::connect(m_context.data(), &StoreContext::didSave, [this] { m_savedSinceCopy = true; });
}

ClearConfirmation::~ClearConfirmation()
{
    QObject::disconnect(m_saves);
}

std::optional<QString> ClearConfirmation::refusal(const AppModel &model, bool countsSaves) const
{
    const StoreProfile *confirmed = model.store().registry().profile(m_profileID);
    if (model.activeProfileID() != m_profileID) {
        return confirmed ? localizedText(QStringLiteral("store.error.reset_switched"),
                                         {QLocale().quoteString(confirmed->name)})
                         : localizedText(QStringLiteral("store.error.reset_switched.removed"));
    }
    const QString name = confirmed ? QLocale().quoteString(confirmed->name) : QString();
    // A clear confirmed before this one came first: whatever the profile holds now came after both.
    if (confirmed && confirmed->storeFileName() != m_storeFile)
        return localizedText(QStringLiteral("store.error.reset_already"), {name});
    // Another store in its place, or the same one opened again: saves there went unseen.
    const bool replaced =
        model.dataReplacements(m_profileID) != m_replacements || &model.store().context() != m_context.data();
    // Asked before the general replacement below, so that a restore gets its own message.
    if (m_backups && m_backups->restoresApplied() != m_restoresApplied)
        return localizedText(QStringLiteral("store.error.reset_restored"), {name});
    // The context pointer turns null once its store is destroyed, so a reopened store counts as
    // replaced even at the same address.
    if (replaced)
        return localizedText(QStringLiteral("store.error.reset_replaced"), {name});
    // Skipped for needsNewCopy, which treats a save alone as curable by another copy.
    if (countsSaves && m_savedSinceCopy)
        return localizedText(QStringLiteral("store.error.reset_changed"), {name});
    return std::nullopt;
}
