#pragma once

#include "OnboardingPage.h"

#include <QList>

class QLineEdit;

// A first project and up to three of its tasks, typed into the run's state; Finish creates them.
class ProjectStepView : public OnboardingPage
{
    Q_OBJECT

public:
    explicit ProjectStepView(OnboardingModel &model, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QList<QLineEdit *> taskFields() const { return m_tasks; }
    QWidget *firstFocus() const override;
    void refresh() override;

private:
    QLineEdit *m_name;
    QList<QLineEdit *> m_tasks;
};
