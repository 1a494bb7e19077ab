#pragma once

#include "MainWindowFrames.h"
#include "MainWindowViewMode.h"

#include <QObject>
#include <QRectF>
#include <optional>

class Defaults;

// Remembers across launches the main window's frame in the day view and in the week and month
// views (which share one), and the week column width the user last asked for.
class MainWindowLayout : public QObject
{
    Q_OBJECT

public:
    static inline const QString framesKey = QStringLiteral("mainWindowFrames");
    static inline const QString weekColumnWidthKey = QStringLiteral("weekColumnWidth");

    // Reads both stored values once; every later change is written at once.
    explicit MainWindowLayout(Defaults &defaults, QObject *parent = nullptr);
    explicit MainWindowLayout(QObject *parent = nullptr);

    const QMap<QString, QRectF> &frames() const { return m_frames.byKey; }

    // The remembered frame of the mode, when there is a valid one.
    std::optional<QRectF> frame(MainWindowViewMode mode) const;
    // Remembers a valid frame for the mode (week and month together); an invalid one is ignored.
    void setFrame(MainWindowViewMode mode, const QRectF &rect);

    std::optional<double> requestedWeekColumnWidth() const { return m_requestedWeekColumnWidth; }
    // Writes on every assignment; notifies only of a real change.
    void setRequestedWeekColumnWidth(std::optional<double> width);

signals:
    void requestedWeekColumnWidthChanged();

private:
    Defaults &m_defaults;
    MainWindowFrames m_frames;
    std::optional<double> m_requestedWeekColumnWidth;
};
