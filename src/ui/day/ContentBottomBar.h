#pragma once

#include "day/ToolbarValues.h"

#include <QWidget>
#include <functional>

class AddEntryButton;
class MainWindowModePicker;
class SummaryCardView;
class SyncStatusControl;
class ThemedButton;
class ThemedMenuButton;
struct SyncIndicatorInputs;
struct ThemedMenuItem;

// The bar under the day content: the summary (or the month's total) in the centre, and over it the
// toolbar: add entry, the view-mode control, the sync indicator and the more menu.
class ContentBottomBar : public QWidget
{
    Q_OBJECT

public:
    ContentBottomBar(std::function<SyncIndicatorInputs()> syncInputs, QWidget *parent = nullptr);

    void setToolbar(const ToolbarValues &values, MainWindowViewMode activeMode);
    void setMoreMenu(std::function<QList<ThemedMenuItem>()> items);
    SummaryCardView *summary() const { return m_summary; }
    SyncStatusControl *syncStatus() const { return m_sync; }
    MainWindowModePicker *picker() const { return m_picker; }
    ThemedButton *nextModeButton() const { return m_nextMode; }
    ThemedMenuButton *moreButton() const { return m_more; }
    // Keyboard focus back on the view-mode control, on the mode's segment.
    void focusViewModeControl(MainWindowViewMode mode);

signals:
    void addEntryRequested();
    // None: the next mode.
    void viewModeRequested(std::optional<MainWindowViewMode> mode);

protected:
    void resizeEvent(QResizeEvent *event) override;

public:
    // Centres the summary after its text changed.
    void placeSummary();

private:
    SummaryCardView *m_summary;
    AddEntryButton *m_add;
    ThemedButton *m_nextMode;
    MainWindowModePicker *m_picker;
    SyncStatusControl *m_sync;
    ThemedMenuButton *m_more;
};
