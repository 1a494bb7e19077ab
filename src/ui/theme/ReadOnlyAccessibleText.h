#pragma once

#include <QAccessible>

// A control's text as screen readers read it when the text is only shown: no caret, no
// selection, one run without attributes. The Linux bridge passes a text on where it drops a
// value that is only words, so a worded value reaches screen readers this way.
class ReadOnlyAccessibleText : public QAccessibleTextInterface
{
public:
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override { return int(readOnlyText().size()); }
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

protected:
    virtual QString readOnlyText() const = 0;
};
