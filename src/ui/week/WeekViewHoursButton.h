#pragma once

#include "ui/theme/ThemedButton.h"

#include <QFrame>
#include <QPointer>

class AppModel;
class WeekContentModel;

// The round clock button in the main window's header in week mode: opens the popover that sets
// the timeline's visible hours, and carries a yellow badge while entries of the selected week lie
// outside them.
class WeekViewHoursButton : public ThemedButton
{
    Q_OBJECT

public:
    WeekViewHoursButton(WeekContentModel &model, QWidget *parent = nullptr);

    QFrame *popover() const { return m_popover; }
    void togglePopover();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void refreshPopover();

    WeekContentModel &m_model;
    QPointer<QFrame> m_popover;
};
