#pragma once

#include "ui/editor/EntryEditorWindow.h"
#include "week/WeekContentModel.h"

#include <QMessageBox>

#include <QPointer>
#include <QWidget>

class AppModel;
class EntryEditorHost;
class MainWindowLayout;
class QScrollArea;
class WeekGridView;
class WeekScrollFocusRing;
class WeekScrollbar;
class WeekTimeAxis;
class WeekUntimedRow;

// The week mode of the main window: the visible days of the selected week as columns of one time
// grid that scrolls sideways under a fixed hour axis, the themed scrollbar when it scrolls, and
// the entries without a start below. Owns the editing state through WeekContentModel and the one
// editor popover of the timeline, which it places beside its block and moves with it. Shown again
// after the application hid it, it starts afresh: no draft, placeholder or popover, the leading
// edge in view. The host answers `newEntryRequested`, `restartRequested` and `editRequested`.
class WeekContentView : public QWidget
{
    Q_OBJECT

public:
    WeekContentView(AppModel &app, MainWindowLayout &layout, EntryEditorHost &host, QWidget *parent = nullptr);
    ~WeekContentView() override;

    WeekContentModel &model() { return m_model; }
    WeekGridView *grid() const { return m_grid; }
    QScrollArea *scrollArea() const { return m_scroll; }
    WeekScrollbar *scrollbar() const { return m_scrollbar; }
    WeekUntimedRow *untimedRow() const { return m_untimed; }
    EntryEditorWindow *popover() const { return m_popover; }
    QMessageBox *deleteConfirmation() const { return m_confirmation; }

signals:
    void newEntryRequested();
    void restartRequested(const QUuid &entryID);
    void editRequested(const EditTarget &target);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void relayout();
    // The first time after the view shows: the leading edge; after a change of the selected day,
    // that day's column at the trailing edge. Runs once the columns of the day's week are laid out.
    void positionScroll();
    void syncPopover();
    void placePopover();
    void confirmDelete();

    WeekContentModel m_model;
    EntryEditorHost &m_host;
    QScrollArea *m_scroll;
    WeekGridView *m_grid;
    WeekScrollbar *m_scrollbar;
    WeekTimeAxis *m_axis;
    WeekUntimedRow *m_untimed;
    WeekScrollFocusRing *m_scrollRing;
    QPointer<EntryEditorWindow> m_popover;
    QString m_popoverWindowID;
    QPointer<QMessageBox> m_confirmation;
    bool m_hasPositionedWeek = false;
    bool m_positionPending = true;
    // Hidden by the application (another view mode, the window closed), not by minimizing.
    bool m_wasHidden = false;
};
