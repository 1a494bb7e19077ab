#pragma once

#include "OnboardingPage.h"

#include <QList>

class AccentSwatch;
class ChoiceGroup;
class DensityCard;

// The look: the row density (comfortable or compact, each card with its miniature day list) and
// the accent, one swatch per accent in two rows. Each group is one Tab stop.
class AppearanceStepView : public OnboardingPage
{
    Q_OBJECT

public:
    explicit AppearanceStepView(OnboardingModel &model, QWidget *parent = nullptr);

    QList<DensityCard *> densityCards() const { return m_cards; }
    QList<AccentSwatch *> swatches() const { return m_swatches; }
    ChoiceGroup *swatchGroup() const { return m_swatchGroup; }
    QWidget *firstFocus() const override;
    void refresh() override;

private:
    ChoiceGroup *m_densityGroup;
    ChoiceGroup *m_swatchGroup;
    QList<DensityCard *> m_cards;
    QList<AccentSwatch *> m_swatches;
};
