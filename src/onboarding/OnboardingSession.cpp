/*
 * Keeps at most one current run in step with the app model. The constructor and each
 * shouldShowOnboardingChanged lead to `follow`, which keeps, replaces or drops the run by
 * comparing its profile and store generation with the active ones.
 */
#include "OnboardingSession.h"

#include "core/AppModel.h"

OnboardingSession::OnboardingSession(AppModel &app, SyncModel &sync, const QMap<SyncProviderKind, bool> &availability,
                                     QObject *parent)
    : QObject(parent), m_app(app), m_sync(sync), m_availability(availability)
{
    connect(&m_app, &AppModel::shouldShowOnboardingChanged, this, &OnboardingSession::follow);
    // The signal reports later changes only; a flow already wanted now needs this call.
    follow();
}

OnboardingSession::~OnboardingSession() = default;

void OnboardingSession::follow()
{
    const bool wanted = m_app.shouldShowOnboarding();
    const bool current = m_model && m_model->profileID() == m_app.activeProfileID()
                         && m_model->storeGeneration() == m_app.storeGeneration();
    if (wanted && current)
        return;
    if (!wanted && !m_model)
        return;
    // The window may still be painting the old run on this turn.
    if (m_model)
        m_model->deleteLater();
    // Switched before the signal, so a slot that reads `model` gets the new run or null.
    m_model = wanted ? new OnboardingModel(m_app, m_sync, m_availability, this) : nullptr;
    emit modelChanged();
}
