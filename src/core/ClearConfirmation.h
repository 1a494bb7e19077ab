#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <optional>

class AppModel;
class BackupServing;
class StoreContext;

// A clear of the active profile's data as the user confirmed it: of that profile, and of what its
// safety copy holds. Watches the profile from the confirmation on, so that the clear, when its turn
// comes, removes nothing the copy misses: it is not done once the user changed profile, once the
// profile's data were replaced wholesale (a restore, a damaged store put aside, a sync's wipe, an
// earlier clear) or saved after the last copy began.
class ClearConfirmation
{
public:
    // Confirmed now, in the active profile; `backups` tells whether a restore put its data in since.
    ClearConfirmation(const AppModel &model, const BackupServing *backups);
    ~ClearConfirmation();
    ClearConfirmation(const ClearConfirmation &) = delete;
    ClearConfirmation &operator=(const ClearConfirmation &) = delete;

    QUuid profileID() const { return m_profileID; }
    // A safety copy begins: what was saved until now is in it.
    void copyBegins() { m_savedSinceCopy = false; }
    // Whether only a save landed since the copy began, which a new copy takes in.
    bool needsNewCopy(const AppModel &model) const { return m_savedSinceCopy && !refusal(model, false); }
    // Why the clear is not done, in the user's words; none while it may be.
    std::optional<QString> refusal(const AppModel &model) const { return refusal(model, true); }

private:
    std::optional<QString> refusal(const AppModel &model, bool countsSaves) const;

    QUuid m_profileID;
    // The profile's store file, which only a clear replaces by another.
    std::optional<QUuid> m_storeFile;
    qint64 m_replacements = 0;
    QPointer<StoreContext> m_context;
    QPointer<const BackupServing> m_backups;
    qint64 m_restoresApplied = 0;
    QMetaObject::Connection m_saves;
    bool m_savedSinceCopy = false;
};
