#pragma once

#include "ThemedButton.h"
#include "calendar/CalendarPickerMonth.h"

class CalendarPickerModel;

// One month of the date picker's month chooser: its stand-alone name on a field-coloured cell,
// the accent for the month that holds the selection. A Tab stop like every themed button.
class CalendarMonthCell : public ThemedButton
{
    Q_OBJECT

public:
    CalendarMonthCell(const CalendarPickerModel &model, const CalendarPickerMonth &month, QWidget *parent = nullptr);

    const CalendarPickerMonth &month() const { return m_month; }
    bool isSelectedMonth() const;
    // The selection may have moved: the mark and the ring's colour follow it.
    void refresh();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &look) override;
    QColor focusRingFill(const Theme &theme, const ThemedButtonLook &look) const override;
    void changeEvent(QEvent *event) override;

private:
    QFont nameFont() const;

    const CalendarPickerModel &m_model;
    CalendarPickerMonth m_month;
    QString m_name;
};
