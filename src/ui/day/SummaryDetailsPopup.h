#pragma once

#include "day/MenuContentModel.h"

#include <QWidget>

class QLabel;

// The header's 300-wide summary popup: today, yesterday, this week and this month. It takes the
// keyboard when it opens, so a screen reader says it, named by its title with the four totals.
class SummaryDetailsPopup : public QWidget
{
    Q_OBJECT

public:
    static constexpr int width = 300;

    explicit SummaryDetailsPopup(QWidget *parent = nullptr);

    void setDetails(const SummaryDetails &details);
    // Below the anchor (global coordinates), centred on it.
    void showBelow(const QRect &anchor);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_captions[4];
    QLabel *m_values[4];
};
