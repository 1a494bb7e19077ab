#pragma once

#include "stats/StatsView.h"

#include <QWidget>

class AppModel;
class QKeyEvent;
class QScrollArea;
class QSplitter;
class StatsDetailView;
class StatsSidebarList;
class ThemedButton;
class ThemedLabel;

// The statistics window's content: a splitter with the sidebar (the week header with its
// chevrons and jump to today, then the rows) and the detail page in a scroll area. Its show and
// hide are the window state's appear and disappear hooks. Alt+Left and Alt+Right step this
// window's week; PageUp and PageDown scroll the detail from anywhere in it. At least 760 × 540.
class StatsWindowView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 760;
    static constexpr int minimumHeight = 540;
    static constexpr int headerHeight = 58;

    explicit StatsWindowView(AppModel &model, QWidget *parent = nullptr);

    StatsView &stats() { return m_stats; }
    QSplitter *splitter() const { return m_splitter; }
    ThemedButton *previousWeek() const { return m_previous; }
    ThemedButton *nextWeek() const { return m_next; }
    ThemedButton *jumpToToday() const { return m_jump; }
    ThemedLabel *weekOf() const { return m_weekOf; }
    StatsSidebarList *sidebar() const { return m_sidebar; }
    QScrollArea *detailScroll() const { return m_detailScroll; }
    StatsDetailView *detail() const { return m_detail; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *makeSidebar();
    QWidget *makeWeekHeader();
    void refresh();
    void applyFonts();
    // Alt+Left and Alt+Right step the week, PageUp and PageDown scroll the detail.
    bool handlesWindowKey(QKeyEvent *event);

    AppModel &m_model;
    StatsView m_stats;
    QSplitter *m_splitter = nullptr;
    ThemedButton *m_previous = nullptr;
    ThemedButton *m_next = nullptr;
    ThemedButton *m_jump = nullptr;
    ThemedLabel *m_weekOf = nullptr;
    StatsSidebarList *m_sidebar = nullptr;
    QScrollArea *m_detailScroll = nullptr;
    StatsDetailView *m_detail = nullptr;
};
