#pragma once

#include "model/StoreProfile.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUuid>

class AppModel;

// Whether the settings window marks the per-profile settings, and the texts of its marks: the rule
// holds with two or more profiles, or when launched with the exact argument "--force-profile-scope".
// Follows a rename, a switch, a creation or a deletion of a profile at once.
class ProfileScope : public QObject
{
    Q_OBJECT

public:
    static bool ruleHolds(qsizetype profileCount, const QStringList &arguments);
    // The active profile's name; empty when the id names no profile.
    static QString activeProfileName(const QList<StoreProfile> &profiles, const QUuid &activeID);

    explicit ProfileScope(AppModel &model, QObject *parent = nullptr);

    bool holds() const;
    QString activeProfileName() const;
    // The note at the end of a per-profile section, its tooltip, and the banner above a per-profile tab.
    QString noteText() const;
    static QString noteHelp();
    QString bannerTitle() const;
    static QString bannerDescription();

signals:
    void changed();

private:
    AppModel &m_model;
};
