#pragma once

#include <QWidget>
#include <optional>

// The 28 × 28 handle in the notes well's bottom-right corner: a grip of two diagonals, or an
// up-left arrow once the well is at its tallest. Dragging reports the vertical distance from the
// press (down is positive) and the end of the drag; assistive tools get the notes' height as its
// value, with increase and decrease actions. What a drag or a step does is the editor's decision.
class NotesResizeHandle : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 28;

    explicit NotesResizeHandle(QWidget *parent = nullptr);

    // The notes' height, the handle's value.
    double notesHeight() const { return m_notesHeight; }
    void setNotesHeight(double height) { m_notesHeight = height; }
    bool showsArrow() const { return m_showsArrow; }
    void setShowsArrow(bool arrow);

signals:
    void dragged(double translation);
    void dragEnded();
    // +1 for the accessibility increase, −1 for decrease.
    void adjusted(int direction);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void endDrag();

    double m_notesHeight = 0;
    bool m_showsArrow = false;
    std::optional<double> m_pressY;
};
