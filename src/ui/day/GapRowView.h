#pragma once

#include "day/GapRowMenu.h"
#include "editor/ListRowStyle.h"
#include "ui/editor/ListRowFrame.h"

#include <functional>

class GapActionButton;
class RowDurationText;

// Untracked time between two rows of a day: a clock with a question mark, "gap.title" over the
// time range, the length, and the action button that logs the gap (or, with breaks on, opens the
// log-as menu). Return or Space does what the button does.
class GapRowView : public ListRowFrame
{
    Q_OBJECT

public:
    GapRowView(GapRowMenu menu, QString timeRange, QString duration, const ListRowStyle &style,
               std::function<QList<ThemedMenuItem>()> dayItems, QWidget *parent = nullptr);

    // None while "showRelogButton" is off (the column stays, empty).
    GapActionButton *actionButton() const { return m_button; }
    const GapRowMenu &menu() const { return m_menu; }

protected:
    int contentHeight(int width) const override;
    void layoutChildren() override;
    void paintContent(QPainter &painter) override;
    void activate() override;

private:
    GapRowMenu m_menu;
    QString m_timeRange;
    ListRowStyle m_style;
    RowDurationText *m_duration;
    GapActionButton *m_button = nullptr;
};
