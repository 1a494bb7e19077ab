#pragma once

#include "EntryEditView.h"

#include <QDialog>
#include <optional>

// The window around an EntryEditView, deleted when it closes:
// - sheet: a window-modal dialog centred on its parent window (the main window or the day panel),
//   which grows with its content and shrinks back with it unless the user made it taller;
// - timeline popover: a frameless tool window as tall as its content, placed by its host beside a
//   timeline block (`placeBeside`), that takes the input focus when it shows and hands it back to
//   its window when it closes with the focus. It closes on Escape and when another window takes
//   the focus, but not for its own lists, calendar or delete confirmation.
// It closes only when the editor asks (a successful save or delete, cancel, discard).
class EntryEditorWindow : public QDialog
{
    Q_OBJECT

public:
    // `parent` is the window the editor belongs to; the editor's arguments are EntryEditView's.
    EntryEditorWindow(AppModel &app, EntryEditorHost &host, EditTarget target, EntryEditView::Presentation presentation,
                      QWidget *parent, std::function<void()> onSave = {}, std::function<void()> onDiscard = {});

    EntryEditView &view() const { return *m_view; }
    // Beside the anchor (global coordinates): to its right when the screen has room, else to its
    // left, top-aligned with it and kept on the screen, also when it grows (More Options, a warning).
    void placeBeside(const QRect &anchor);

public slots:
    void done(int result) override;
    void reject() override;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The height the content asks for at the window's width.
    int contentHeight() const;
    // This window or one it opened (a list, the calendar, the confirmation).
    bool isOwn(const QWidget *widget) const;
    // A window of our own or none of ours.
    bool isOwnWindow(QWindow *window) const;
    // A window this one opened shows.
    bool ownWindowShows() const;
    // The X server gives the keyboard to this window (never outside X11).
    bool keepsTheKeyboard() const;
    void focusWindowDidChange(QWindow *window);
    void moveBesideAnchor();

    EntryEditView *m_view;
    bool m_placed = false;
    // The block the popover stands beside, in global coordinates.
    std::optional<QRect> m_anchor;
    bool m_hadFocus = false;
    // The sheet's content height when it was last laid out (or shown).
    std::optional<int> m_contentHeight;
};
