#pragma once

#include "OnboardingPicture.h"

// A one-pixel rule in the theme's separator colour, the full width it is given.
class OnboardingDivider : public OnboardingPicture
{
    Q_OBJECT

public:
    explicit OnboardingDivider(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
