#pragma once

#include <QPlainTextEdit>

// The notes' plain-text editor: no frame or background of its own (the well draws them), text
// inset 8 px, the placeholder never part of the text. Tab and Shift+Tab move the focus; Return
// inserts a line break. It measures the height its text needs (`contentHeight`), and it shows a scroll bar
// ("editor.notesScroller") only while the text is taller than its box.
class NotesTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr double textInset = 8;

    explicit NotesTextEdit(QWidget *parent = nullptr);

    // Replaces the text only when it differs, so an update that changes nothing touches nothing.
    void setTextIfDifferent(const QString &text);
    // The laid-out text plus its insets, in whole pixels.
    double contentHeight() const;
    bool showsScroller() const { return m_showsScroller; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Shows or removes the scroll bar when the wanted state changed.
    void syncScroller();

    bool m_showsScroller = false;
};
