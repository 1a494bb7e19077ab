#pragma once

#include "day/DayListModel.h"

#include <QScrollArea>
#include <QUuid>
#include <optional>

class AppModel;
class EntryRowView;
class QVBoxLayout;
class TimeOffSummaryRow;

// The selected day as a scrolling column of rows (entries, breaks, gaps), each with a divider
// under it, then an empty filler that opens the day's menu, then the time-off card. In the main
// window it opens at its bottom once the layout has settled and goes there again when the host
// reports the main window shown; in the day panel it opens at the top. The rows are rebuilt from
// DayListModel; the clock's tick reaches only a running entry's duration. Requests (edit,
// restart, log a gap, a new entry) come from `model()`.
class DayListView : public QScrollArea
{
    Q_OBJECT

public:
    enum class Presentation { mainWindow, dayPanel };

    DayListView(AppModel &app, Presentation presentation, QWidget *parent = nullptr);

    DayListModel &model() { return m_model; }
    Presentation presentation() const { return m_presentation; }
    // The row widgets, top to bottom.
    const QList<QWidget *> &rows() const { return m_rows; }
    EntryRowView *entryRow(const QUuid &entryID) const;
    QWidget *filler() const { return m_filler; }
    TimeOffSummaryRow *timeOffCard() const { return m_timeOff; }
    // Row widgets built so far.
    int rowsBuilt() const { return m_rowsBuilt; }

    // An entry a restart has just started: one turn of the event loop later (so its row exists)
    // the list scrolls its row into view, bottom edge at the bottom, then forgets the id.
    void setRestartedEntryID(const QUuid &entryID);
    std::optional<QUuid> restartedEntryID() const { return m_restartedEntryID; }

public slots:
    // The main window's list goes to its bottom; the day panel's stays.
    void mainWindowDidShow();

signals:
    void restartedEntryIDChanged();

private:
    void rebuildRows();
    QWidget *makeRow(const DayListItem &item);
    void scrollToRestartedEntry();
    void scrollToBottom();
    void settleLayout();

    AppModel &m_app;
    Presentation m_presentation;
    DayListModel m_model;
    QWidget *m_content;
    QVBoxLayout *m_layout;
    QList<QWidget *> m_rows;
    QWidget *m_filler;
    TimeOffSummaryRow *m_timeOff = nullptr;
    int m_rowsBuilt = 0;
    // The list keeps to its bottom until the user scrolls.
    bool m_keepsBottom = false;
    std::optional<QUuid> m_restartedEntryID;
};
