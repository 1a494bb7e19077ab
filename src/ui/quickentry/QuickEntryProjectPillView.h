#pragma once

#include "quickentry/QuickEntryDisplay.h"

#include <QWidget>

// The chosen project in front of the field: its colour dot and name on a faint accent capsule,
// centred in the input row's height. No controls of its own.
class QuickEntryProjectPillView : public QWidget
{
    Q_OBJECT

public:
    explicit QuickEntryProjectPillView(QWidget *parent = nullptr);

    void setPill(const QuickEntryProjectPill &pill);
    // The input row's height, which the pill is centred in.
    void setRowHeight(int height);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont pillFont() const;
    QSizeF capsuleSize() const;

    QuickEntryProjectPill m_pill;
    int m_rowHeight = 36;
};
