#pragma once

#include "OnboardingPage.h"

#include <QList>

class QVBoxLayout;
class SummaryItem;

// The last page: a check mark with the closing title, and a card of what the run chose (storage,
// entry style, schedule, the tray's time and click, then the hot key and the project when there
// are any), read back each time the page shows.
class SummaryStepView : public OnboardingPage
{
    Q_OBJECT

public:
    explicit SummaryStepView(OnboardingModel &model, QWidget *parent = nullptr);

    QList<SummaryItem *> items() const;
    void refresh() override;

private:
    QWidget *m_card;
    QVBoxLayout *m_rows;
};
