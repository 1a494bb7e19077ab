#pragma once

#include "week/WeekDay.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class WeekContentModel;

// Below the grid, while a visible day has one: the entries that have a duration but no start, as
// chips that select their day and open the entry's editor.
class WeekUntimedRow : public QWidget
{
    Q_OBJECT

public:
    WeekUntimedRow(WeekContentModel &model, QWidget *parent);

    void refresh();
    int chipCount() const { return int(m_chips.size()); }

private:
    WeekContentModel &m_model;
    QLabel *m_label;
    QHBoxLayout *m_chipLayout;
    QList<QWidget *> m_chips;
};
