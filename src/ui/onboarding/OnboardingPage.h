#pragma once

#include "ui/theme/FocusRingBackdrop.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class OnboardingModel;
class QVBoxLayout;
class StepHeading;

// One page of the wizard: the step heading above the page's own content, at most 560 wide. It
// paints from the run's model and forwards input to it; `refresh` reads the model again when the
// page comes into view.
class OnboardingPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumWidth = 560;

    OnboardingPage(OnboardingModel &model, const QString &title, const QString &description, QWidget *parent = nullptr);

    OnboardingModel &model() const { return m_model; }
    StepHeading *heading() const { return m_heading; }
    QString title() const;
    // Where the focus goes when the page comes into view; none leaves it to the wizard.
    virtual QWidget *firstFocus() const { return nullptr; }
    virtual void refresh() {}
    // Stops following the model and the application: the page is about to go with its run.
    void detach();

protected:
    // The content below the heading, 22 under it.
    QVBoxLayout *content() const { return m_content; }

private:
    OnboardingModel &m_model;
    // What the page follows: the run, the application, its preferences and its sync model.
    QList<QPointer<QObject>> m_followed;
    StepHeading *m_heading;
    QVBoxLayout *m_content;
};

// A rounded box filled with the secondary colour at 7 %, as the pages group their controls; the
// rings of the controls in it are chosen for that fill.
class OnboardingBox : public QWidget, public FocusRingBackdrop
{
    Q_OBJECT

public:
    OnboardingBox(double cornerRadius, int inset, int spacing, QWidget *parent = nullptr);

    QVBoxLayout *boxLayout() const { return m_layout; }
    QColor focusRingBackdrop() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_radius;
    QVBoxLayout *m_layout;
};
