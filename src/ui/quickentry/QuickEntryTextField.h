#pragma once

#include <QPlainTextEdit>
#include <functional>
#include <optional>

class QScrollBar;

// The one input of the quick-entry panel: plain text that wraps, one to six lines high, then
// scrolling. It turns the keys quick entry cares about into callbacks and draws no frame or
// background of its own (the panel shows through).
//   Return, Enter        → onSubmit        Shift+Return, Shift+Enter → a line break
//   Up, Down             → onMoveSelection(−1 / +1), unless the caret stands in the notes (after
//                          the first "//"), where they move the caret between the notes' lines
//   Tab                  → onTab           Backspace in an empty field → onEmptyBackspace
//   Ctrl+1 … Ctrl+9      → onCommandNumber Escape → onCancel
// Callbacks answering false leave the key to the field. While an input method composes, Return
// and the arrows belong to it.
class QuickEntryTextField : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr int maximumLines = 6;

    explicit QuickEntryTextField(QWidget *parent = nullptr);

    std::function<void()> onSubmit;
    std::function<bool(int direction)> onMoveSelection;
    std::function<bool()> onTab;
    std::function<bool(int number)> onCommandNumber;
    std::function<bool()> onEmptyBackspace;
    std::function<void()> onCancel;

    // Replaces the text only when it differs, so an edit coming back leaves the caret alone.
    void setText(const QString &text);
    // Shown while the field is empty, on the first line only: a long one is elided, never wrapped
    // beside the project pill.
    void setPlaceholder(const QString &placeholder);
    QString placeholder() const { return m_placeholder; }
    // The placeholder as drawn at the current width.
    QString shownPlaceholder() const;
    // Focus with the caret at the start or the end, once per counter value; a request made before
    // the field is shown applies when it shows.
    void requestFocus(int counter, bool atStart);

    // The height of one line of the field's font, whole pixels.
    int lineHeight() const;
    // Lines the text takes at a viewport width (an empty last line counts).
    int lineCount(int viewportWidth) const;
    // One to six lines of height for the field's width.
    int reportedHeight() const { return heightForWidth(width()); }
    // The width the thin scroller always keeps free.
    static int scrollerRoom();
    const QScrollBar *scroller() const { return m_scroller; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The user changed the text (not `setText`).
    void textEdited(const QString &text);
    void reportedHeightChanged(int height);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void focusNow();
    void textChangedByUser();
    void updateScroller();
    // Up and Down move the caret instead once it stands after the first "//".
    bool caretInNotes() const;
    void insertLineBreak();
    // 1 to 9 for Ctrl with a digit key (and nothing else but the keypad); none otherwise.
    static std::optional<int> commandNumber(const QKeyEvent &event);

    QScrollBar *m_scroller;
    QString m_placeholder;
    std::optional<int> m_lastFocusRequest;
    bool m_focusAtStart = false;
    bool m_focusWhenShown = true;
    bool m_composing = false;
    bool m_settingText = false;
    int m_lastReportedHeight = -1;
};
