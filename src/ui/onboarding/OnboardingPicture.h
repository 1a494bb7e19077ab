#pragma once

#include <QWidget>

// A static picture of the wizard (the entry previews, the density previews, the tray mock): it
// takes no focus and no pointer input, and assistive technologies see it as hidden, with no name.
class OnboardingPicture : public QWidget
{
    Q_OBJECT

public:
    explicit OnboardingPicture(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
};
