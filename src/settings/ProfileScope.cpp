/*
 * Decides whether per-profile settings are marked and builds the texts of the marks. The static
 * functions work on plain values; the instance ones feed them the model's current profiles, active
 * id and launch arguments. Nothing is cached, so a listener to changed has to ask again for what
 * it shows.
 */
#include "ProfileScope.h"

#include "core/AppModel.h"
#include "platform/LocalizedText.h"

bool ProfileScope::ruleHolds(qsizetype profileCount, const QStringList &arguments)
{
    // With one profile the arguments decide; with two they are not looked at.
    return profileCount >= 2 || forcesProfileScope(arguments);
}

QString ProfileScope::activeProfileName(const QList<StoreProfile> &profiles, const QUuid &activeID)
{
    for (const StoreProfile &profile : profiles) {
        if (profile.id == activeID)
            return profile.name;
    }
    return {};
}

ProfileScope::ProfileScope(AppModel &model, QObject *parent) : QObject(parent), m_model(model)
{
    // The model is kept by reference and must outlive this object.
    connect(&model, &AppModel::profilesChanged, this, &ProfileScope::changed);
    connect(&model, &AppModel::activeProfileIDChanged, this, &ProfileScope::changed);
}

bool ProfileScope::holds() const
{
    return ruleHolds(m_model.profiles().size(), m_model.launch().arguments);
}

QString ProfileScope::activeProfileName() const
{
    return activeProfileName(m_model.profiles(), m_model.activeProfileID());
}

QString ProfileScope::noteText() const
{
    return localizedText(QStringLiteral("settings.profile_scope.note"), {activeProfileName()});
}

QString ProfileScope::noteHelp()
{
    return localizedText(QStringLiteral("settings.profile_scope.help"));
}

QString ProfileScope::bannerTitle() const
{
    return localizedText(QStringLiteral("settings.profile_scope.title"), {activeProfileName()});
}

QString ProfileScope::bannerDescription()
{
    return localizedText(QStringLiteral("settings.profile_scope.description"));
}
