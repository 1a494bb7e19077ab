#pragma once

#include <QWidget>

class NotesResizeHandle;
class NotesTextEdit;

// The notes area: the text editor in a rounded field well (accent border of 2 while it has the
// focus) with the resize handle over its bottom-right corner. Its height is the editor's; the
// well only follows it.
class NotesWell : public QWidget
{
    Q_OBJECT

public:
    explicit NotesWell(QWidget *parent = nullptr);

    NotesTextEdit *edit() const { return m_edit; }
    NotesResizeHandle *handle() const { return m_handle; }
    // Resizes only for a change beyond half a pixel, so a measured height never loops back.
    void setWellHeight(double height);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    NotesTextEdit *m_edit;
    NotesResizeHandle *m_handle;
    double m_height = -1;
};
