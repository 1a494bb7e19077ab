#pragma once

#include "ui/theme/ThemedButton.h"

// The + of a day's header: a new entry on that day. Its symbol and its ring are in the header's
// ink, like everything else on the header band.
class WeekDayAddButton : public ThemedButton
{
    Q_OBJECT

public:
    explicit WeekDayAddButton(QWidget *parent);

protected:
    bool event(QEvent *event) override;

private:
    void applyHeaderInk();
};
