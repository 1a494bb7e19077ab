#pragma once

#include "sync/FeatureAccess.h"
#include "sync/ProfileFeature.h"

#include <QObject>
#include <QString>

class AppModel;
class SyncModel;

// Which parts of the active profile's catalogue the projects window may change, asked afresh each
// time from the current provider: a part is read-only when its access is not read-write. Without a
// sync model everything is editable. `changed` follows every provider swap and provider state
// change (a server role can change what the profile may edit), and a change of the active profile.
class CatalogueAccess : public QObject
{
    Q_OBJECT

public:
    // `sync` may be absent (tests); then the model's provider at construction is watched.
    CatalogueAccess(AppModel &model, SyncModel *sync, QObject *parent = nullptr);

    FeatureAccess access(ProfileFeature feature) const;
    bool isEditable(ProfileFeature feature) const { return access(feature) == FeatureAccess::readWrite; }
    // The read-only notice naming what cannot be edited (an already localized noun), worded by
    // the provider's kind.
    QString bannerText(const QString &noun) const;
    // Whether the active profile is a Harvest profile (its colours stay local).
    bool isHarvestProfile() const;

signals:
    void changed();

private:
    AppModel &m_model;
};
