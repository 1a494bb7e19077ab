#pragma once

#include "OnboardingModel.h"

#include <QMap>
#include <QObject>
#include <QPointer>

class AppModel;
class SyncModel;

// Holds the current run of the first-run flow: a new one when the flow becomes wanted, none while
// it is not, a fresh one when the active profile or the open store changes, so no answer of one
// profile's run ever lands in another profile. Main thread only.
class OnboardingSession : public QObject
{
    Q_OBJECT

public:
    OnboardingSession(AppModel &app, SyncModel &sync,
                      const QMap<SyncProviderKind, bool> &availability = syncProviderAvailability(),
                      QObject *parent = nullptr);
    ~OnboardingSession() override;

    // The current run; none while the flow is not wanted.
    OnboardingModel *model() const { return m_model; }

signals:
    // Another run (or none) took the place of the last; the old one is deleted on a later turn.
    void modelChanged();

private:
    void follow();

    AppModel &m_app;
    SyncModel &m_sync;
    QMap<SyncProviderKind, bool> m_availability;
    QPointer<OnboardingModel> m_model;
};
