#pragma once

#include "stats/StatsView.h"

#include <QList>
#include <QWidget>

class StatsSidebarRow;
class QVBoxLayout;

// The sidebar's rows: the week overview, a divider, then one row per visible day. One focus stop:
// Up and Down move the selection, Home and End go to the first and last row; the ring shows
// around the selected row while the keyboard is in use. Screen readers follow the selected row as
// the list's current item.
class StatsSidebarList : public QWidget
{
    Q_OBJECT

public:
    explicit StatsSidebarList(QWidget *parent = nullptr);

    void setRows(const QList<StatsView::SidebarRow> &rows);
    const QList<StatsSidebarRow *> &rowWidgets() const { return m_rowWidgets; }
    // The highlighted row; -1 when none is.
    qsizetype selectedIndex() const;

signals:
    void selectionRequested(const StatsView::Selection &selection);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    static StatsView::Selection selectionOf(const StatsView::SidebarRow &row);
    void request(qsizetype index);
    // Tells screen readers that the highlighted row went from `previous` to the current one.
    void announceSelection(qsizetype previous);
    void announceFocusedRow();

    QList<StatsView::SidebarRow> m_rows;
    QList<StatsSidebarRow *> m_rowWidgets;
    QVBoxLayout *m_days;
    StatsSidebarRow *m_overview;
};
