/*
 * Holds the editing state of a profile list (new name, rename in progress, pending deletion) and
 * passes the actions on to the app model. Rows are rebuilt from the model on each call, so they
 * hold no state of their own. Model signals and local edits both surface as changed, after which a
 * view reads everything again.
 */
#include "ProfileSettingsModel.h"

#include "core/AppModel.h"

namespace {

bool isBlankForAdding(const QString &text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    }
    return true;
}

} // namespace

ProfileSettingsModel::ProfileSettingsModel(AppModel &model, QObject *parent) : QObject(parent), m_model(model)
{
    for (auto signal :
         {&AppModel::profilesChanged, &AppModel::activeProfileIDChanged, &AppModel::deletingProfileIDsChanged})
        connect(&model, signal, this, &ProfileSettingsModel::changed);
}

QList<ProfileSettingsModel::Row> ProfileSettingsModel::rows() const
{
    const QList<StoreProfile> &profiles = m_model.profiles();
    QList<Row> rows;
    rows.reserve(profiles.size());
    for (const StoreProfile &profile : profiles) {
        Row row;
        row.profile = profile;
        row.isActive = profile.id == m_model.activeProfileID();
        row.isBeingDeleted = m_model.deletingProfileIDs().contains(profile.id);
        // An empty optional equals no id, so outside rename mode this is false for each row.
        row.isRenaming = m_renamingID == profile.id;
        // The size check still matters when the active id matches no row: a single profile then
        // counts as inactive but stays undeletable.
        row.canDelete = !row.isActive && profiles.size() >= 2;
        rows << row;
    }
    return rows;
}

void ProfileSettingsModel::setNewName(const QString &name)
{
    if (name == m_newName)
        return;
    m_newName = name;
    emit changed();
}

bool ProfileSettingsModel::canCreate() const
{
    return !isBlankForAdding(m_newName);
}

void ProfileSettingsModel::create()
{
    // Trimming also strips line breaks, so this check is stricter than canCreate().
    const QString name = m_newName.trimmed();
    if (name.isEmpty())
        return;
    (void)m_model.createProfile(name);
    m_newName.clear();
    emit changed();
}

void ProfileSettingsModel::setRenameText(const QString &text)
{
    if (text == m_renameText)
        return;
    m_renameText = text;
    emit changed();
}

void ProfileSettingsModel::startRename(const QUuid &id)
{
    const StoreProfile *target = profile(id);
    if (!target)
        return;
    // Text and id are both set before the signals, so handlers read the new row's state. Text
    // typed for a row renamed before is dropped uncommitted.
    m_renameText = target->name;
    m_renamingID = id;
    emit changed();
    emit renameStarted(id);
}

void ProfileSettingsModel::commitRename()
{
    if (!m_renamingID)
        return;
    const QString name = m_renameText.trimmed();
    const QUuid id = *m_renamingID;
    // Rename mode ends before the model is called, so a commit arriving during the rename returns
    // at the top.
    m_renamingID.reset();
    if (!name.isEmpty())
        m_model.renameProfile(id, name);
    emit changed();
}

void ProfileSettingsModel::cancelRename()
{
    if (!m_renamingID)
        return;
    m_renamingID.reset();
    emit changed();
}

void ProfileSettingsModel::switchTo(const QUuid &id)
{
    m_model.switchProfile(id);
}

void ProfileSettingsModel::requestDeletion(const QUuid &id)
{
    const StoreProfile *target = profile(id);
    if (!target)
        return;
    m_pendingDeletion = *target;
    emit changed();
}

void ProfileSettingsModel::deletionDismissed()
{
    if (!m_pendingDeletion)
        return;
    m_pendingDeletion.reset();
    emit changed();
}

// Null for an unknown id, which makes the callers do nothing. They copy what they need from the
// pointer before emitting, since a handler may change the model's list.
const StoreProfile *ProfileSettingsModel::profile(const QUuid &id) const
{
    for (const StoreProfile &candidate : m_model.profiles()) {
        if (candidate.id == id)
            return &candidate;
    }
    return nullptr;
}
