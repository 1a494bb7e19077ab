#pragma once

#include "theme/CalendarPickerLook.h"

#include <QList>
#include <QWidget>
#include <optional>

class CalendarPickerModel;
class QLabel;

// The weekday names over the date picker's columns: short as shown, long as spoken, starting
// with the locale's first weekday.
class CalendarWeekdayRow : public QWidget
{
    Q_OBJECT

public:
    explicit CalendarWeekdayRow(const CalendarPickerModel &model, QWidget *parent = nullptr);

    void setLook(const CalendarPickerLook &look);
    // The locale or its first weekday may have changed.
    void refresh();

    const QList<QLabel *> &labels() const { return m_labels; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    QString shownFor() const;

    const CalendarPickerModel &m_model;
    std::optional<CalendarPickerLook> m_look;
    QList<QLabel *> m_labels;
    // What the labels show: the locale and the first weekday.
    QString m_builtFor;
};
