#pragma once

#include "OnboardingPage.h"

class ChoiceCard;
class ChoiceGroup;

// The first page: where the profile's data lives. One card per storage the run offers, the own
// server dimmed while this build does not offer it; a press chooses, Continue moves on.
class StorageStepView : public OnboardingPage
{
    Q_OBJECT

public:
    explicit StorageStepView(OnboardingModel &model, QWidget *parent = nullptr);

    QList<ChoiceCard *> cards() const;
    QWidget *firstFocus() const override;
    void refresh() override;

private:
    ChoiceGroup *m_group;
};
