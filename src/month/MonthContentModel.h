#pragma once

#include "MonthGrid.h"
#include "core/MonthData.h"

#include <QObject>
#include <QString>
#include <optional>

class AppModel;

// The month view without its widget: reads the displayed month's records once per change of the
// month or of the data, and rebuilds the grid's values from them when the minute, the goal or the
// data changes, never reading the store for that. A month that cannot be read is an error with its
// reason, never a month of empty days; the next change of month or data reads again.
// Main thread only.
class MonthContentModel : public QObject
{
    Q_OBJECT

public:
    explicit MonthContentModel(AppModel &app, QObject *parent = nullptr);

    // The values of the displayed month; empty while `errorText` is set.
    const MonthGrid &grid() const { return m_grid; }
    // That the displayed month could not be read, and the store's reason.
    const std::optional<QString> &errorText() const { return m_errorText; }
    const QString &errorDetail() const { return m_errorDetail; }

    // Reads the displayed month's records, then recomputes.
    void reload();
    // Builds the grid from the records already read, at the model's now.
    void recompute();

signals:
    void changed();

private:
    AppModel &m_app;
    std::optional<MonthData> m_data;
    std::optional<QString> m_errorText;
    QString m_errorDetail;
    MonthGrid m_grid;
};
