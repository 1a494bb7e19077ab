#pragma once

#include "model/StoreProfile.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

class AppModel;

// The profile deletion sheet's state and action: whether the backup folder goes too, the running
// deletion (everything disabled, no dismissal) and the last failure's message. `finished` once the
// profile is gone, so the sheet closes. Main thread only; `changed` after every change.
class ProfileDeletion : public QObject
{
    Q_OBJECT

public:
    // Deletes the profile (and its backups when asked): true when deleted, false when the model
    // refused; throws the file error.
    using Deleter = std::function<QCoro::Task<bool>(QUuid id, bool deleteBackups)>;

    ProfileDeletion(AppModel &model, StoreProfile profile, QObject *parent = nullptr);
    // With another deleter (tests).
    ProfileDeletion(StoreProfile profile, Deleter deleter, QObject *parent = nullptr);

    const StoreProfile &profile() const { return m_profile; }
    QString title() const;

    bool deletesBackups() const { return m_deletesBackups; }
    void setDeletesBackups(bool deletes);
    bool isDeleting() const { return m_deleting; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // Cancel, Escape and closing do nothing while the deletion runs.
    bool canDismiss() const { return !m_deleting; }

    // Runs the deletion; ends when it is over, even when this object went meanwhile.
    QCoro::Task<> deleteProfile();

signals:
    void changed();
    void finished();

private:
    StoreProfile m_profile;
    Deleter m_deleter;
    bool m_deletesBackups = false;
    bool m_deleting = false;
    std::optional<QString> m_errorMessage;
};
