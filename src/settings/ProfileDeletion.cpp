/*
 * Runs one profile deletion through a deleter callback and turns its outcome into state that a
 * sheet can show. A refusal (false) and a caught AppError both end as a message; success leaves
 * none and emits finished. The running flag goes up before the deleter is awaited, so until the
 * outcome is in, a second call or a change of the backup choice does nothing.
 */
#include "ProfileDeletion.h"

#include "core/AppModel.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"

#include <QPointer>

ProfileDeletion::ProfileDeletion(AppModel &model, StoreProfile profile, QObject *parent)
    : ProfileDeletion(
        std::move(profile),
        [model = QPointer<AppModel>(&model)](QUuid id, bool deleteBackups) -> QCoro::Task<bool> {
            if (!model)
                co_return false;
            co_return co_await model->deleteProfile(id, deleteBackups);
        },
        parent)
{
}

ProfileDeletion::ProfileDeletion(StoreProfile profile, Deleter deleter, QObject *parent)
    : QObject(parent), m_profile(std::move(profile)), m_deleter(std::move(deleter))
{
}

QString ProfileDeletion::title() const
{
    return localizedText(QStringLiteral("settings.profiles.delete.title"), {m_profile.name});
}

void ProfileDeletion::setDeletesBackups(bool deletes)
{
    if (m_deleting || deletes == m_deletesBackups)
        return;
    m_deletesBackups = deletes;
    emit changed();
}

QCoro::Task<> ProfileDeletion::deleteProfile()
{
    if (m_deleting)
        co_return;
    m_deleting = true;
    m_errorMessage.reset();
    emit changed();
    const QPointer<ProfileDeletion> self(this);
    // The deleter is copied: the sheet, and this object with it, may be gone when it returns.
    const Deleter deleter = m_deleter;
    std::optional<QString> failure;
    bool deleted = false;
    try {
        deleted = co_await deleter(m_profile.id, m_deletesBackups);
        if (!deleted)
            failure = localizedText(QStringLiteral("settings.profiles.delete.unavailable"));
    } catch (const AppError &error) {
        failure = localizedText(QStringLiteral("settings.profiles.delete.error"), {error.localizedDescription()});
    }
    // From here on members are touched, so a destroyed object must leave now; failure and deleted
    // live in the coroutine frame and outlast it.
    if (!self)
        co_return;
    m_errorMessage = failure;
    // Lowered before both signals, so a handler of finished that closes the sheet already finds
    // canDismiss() true.
    m_deleting = false;
    emit changed();
    if (deleted)
        emit finished();
}
