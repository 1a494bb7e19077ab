#pragma once

#include "settings/RecoveryRow.h"

#include <QWidget>

class QLabel;
class QScrollArea;
class SymbolView;
class ThemedButton;
class ThemedLabel;

// The recovery window's right pane for the selected archived entry: its day, project, task and
// length, its clock times, why and when it was archived, its notes and when it expires, in a
// scroll area, above the restore button. `restoreRequested` when the button is pressed.
class RecoveryDetailView : public QWidget
{
    Q_OBJECT

public:
    explicit RecoveryDetailView(QWidget *parent = nullptr);

    void setRow(const RecoveryRow &row);
    ThemedButton *restoreButton() const { return m_restore; }
    QScrollArea *scrollArea() const { return m_scroll; }

signals:
    void restoreRequested();

protected:
    bool event(QEvent *event) override;

private:
    QWidget *makeSummary();
    QWidget *makeReasonBox();
    QWidget *makeNotes();
    QWidget *makeDates();
    QWidget *makeFooter();
    void applyFonts();

    QScrollArea *m_scroll;
    ThemedLabel *m_day;
    ThemedLabel *m_project;
    ThemedLabel *m_task;
    QLabel *m_duration;
    ThemedLabel *m_durationCaption;
    QWidget *m_clock;
    QLabel *m_clockText;
    SymbolView *m_reasonSymbol;
    ThemedLabel *m_reasonLabel;
    ThemedLabel *m_reasonDetail;
    ThemedLabel *m_stoppedTimer;
    ThemedLabel *m_gone;
    ThemedLabel *m_notes;
    ThemedLabel *m_saved;
    ThemedLabel *m_expires;
    ThemedButton *m_restore;
};
