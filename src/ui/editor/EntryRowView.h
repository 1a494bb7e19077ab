#pragma once

#include "ListRowFrame.h"
#include "editor/EntryRowValues.h"

#include <QPointer>
#include <functional>
#include <memory>

class AppModel;
class OverlapIndicator;
class QMessageBox;
class RowDurationText;
class RowIconButton;
class StoredEntry;

// One time entry in a day's list (the day layout): the time range, the project with its colour
// dot and client, the task, up to two lines of notes and the overlap warning on the left; the
// duration (live while it runs) and the stop or restart button on the right. A click, Return or
// Space edits; the context menu holds the entry's actions and then the day's; deleting, from the
// menu or with Delete, asks first in a window-modal message box. Names and notes are drawn as plain text.
class EntryRowView : public ListRowFrame
{
    Q_OBJECT

public:
    struct Callbacks {
        std::function<void()> onEdit;
        std::function<void()> onRestart;
        // The day's menu items, built when the menu opens.
        std::function<QList<ThemedMenuItem>()> dayItems;
    };

    EntryRowView(AppModel &app, std::shared_ptr<StoredEntry> entry, EntryRowValues values, Callbacks callbacks,
                 QWidget *parent = nullptr);

    const std::shared_ptr<StoredEntry> &entry() const { return m_entry; }
    const EntryRowValues &values() const { return m_values; }
    RowDurationText *durationText() const { return m_duration; }
    // The stop or restart button; none when the row has neither.
    RowIconButton *timerButton() const { return m_button; }
    OverlapIndicator *overlapIndicator() const { return m_overlap; }
    // The open delete confirmation.
    QMessageBox *deleteConfirmation() const;

    QList<ThemedMenuItem> menuItems();
    // Shows the window-modal confirmation; its delete button ("entry.confirmDelete") deletes.
    void confirmDelete();

protected:
    QColor background() const override;
    int contentHeight(int width) const override;
    void layoutChildren() override;
    void paintContent(QPainter &painter) override;
    void activate() override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Lines {
        double textHeight = 0;
        double textLeft = 0;
        double textWidth = 0;
        double notesHeight = 0;
        double overlapTop = 0;
        double timeColumnRight = 0;
    };
    Lines linesFor(int width) const;
    QRectF fromHomeMarkerRect() const;

    AppModel &m_app;
    std::shared_ptr<StoredEntry> m_entry;
    EntryRowValues m_values;
    Callbacks m_callbacks;
    RowDurationText *m_duration = nullptr;
    RowIconButton *m_button = nullptr;
    OverlapIndicator *m_overlap = nullptr;
    QPointer<QMessageBox> m_confirmation;
};
