#pragma once

#include <QAccessibleWidget>

class QLineEdit;

// What screen readers get of a time field (QTimeEdit): a spin box whose text, caret and selection
// are its line edit's, and no numeric value. The toolkit's own offers the value of a "value"
// property that a time field does not have, which the Linux bridge passes on as 0 beside the text
// "09:00"; and it hides the line edit, whose text then only its own private copy could read.
class TimeFieldAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit TimeFieldAccessible(QWidget *field);

    // Makes every time field built afterwards answer with this interface.
    static void install();

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text kind) const override;

    void addSelection(int startOffset, int endOffset) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;
    int cursorPosition() const override;
    QRect characterRect(int) const override { return {}; }
    int selectionCount() const override;
    int offsetAtPoint(const QPoint &point) const override;
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    QString text(int startOffset, int endOffset) const override;
    void removeSelection(int selectionIndex) override;
    void setCursorPosition(int position) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int characterCount() const override;
    void scrollToSubstring(int, int) override {}

private:
    QLineEdit *lineEdit() const;
    QString fieldText() const;
};
