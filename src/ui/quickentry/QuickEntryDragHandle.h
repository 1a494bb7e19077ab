#pragma once

#include "QuickEntryDragArea.h"

// The bolt at the start of the input row: the panel's mark and its handle for moving.
class QuickEntryDragHandle : public QuickEntryDragArea
{
    Q_OBJECT

public:
    explicit QuickEntryDragHandle(QWidget *parent = nullptr);

    void setRowHeight(int height);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_rowHeight = 36;
};
