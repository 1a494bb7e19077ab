#pragma once

#include <QWidget>

// A place the user grabs to move the frameless quick-entry panel (the bolt handle, the footer's
// text): a press hands the move to the window manager.
class QuickEntryDragArea : public QWidget
{
    Q_OBJECT

public:
    explicit QuickEntryDragArea(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
