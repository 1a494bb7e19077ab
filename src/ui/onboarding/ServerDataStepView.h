#pragma once

#include "OnboardingPage.h"

class ChoiceGroup;

// Whether the own server already holds the user's data: two cards, existing data first. Each card's
// object name is its title as shown.
class ServerDataStepView : public OnboardingPage
{
    Q_OBJECT

public:
    explicit ServerDataStepView(OnboardingModel &model, QWidget *parent = nullptr);

    QWidget *firstFocus() const override;
    void refresh() override;

private:
    ChoiceGroup *m_group;
};
