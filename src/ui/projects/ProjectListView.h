#pragma once

#include "projects/ProjectsTasksForm.h"

#include <QWidget>

// The projects tab's list, one painted widget for any number of rows (Harvest accounts bring
// hundreds): a dot, the name with the client under it, and the task count, the selected row on the
// accent. One focus stop: Up and Down move the selection, Home and End go to the ends; a click
// selects. Accessible as a list named by the tab's title whose value is the selected project.
class ProjectListView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int margin = 8;
    static constexpr int rowSpacing = 3;

    explicit ProjectListView(QWidget *parent = nullptr);

    void setRows(const QList<ProjectsTasksForm::Row> &rows, const std::optional<QUuid> &selected);
    const QList<ProjectsTasksForm::Row> &rows() const { return m_rows; }
    // The row's rectangle in this widget; empty for an index out of range.
    QRect rowRect(qsizetype index) const;
    qsizetype selectedIndex() const;
    int rowHeight() const;
    QSize sizeHint() const override;

signals:
    void selectionRequested(const QUuid &id);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;

private:
    void request(qsizetype index);
    void passFocusWhileEmpty();
    void paintRow(QPainter &painter, const ProjectsTasksForm::Row &row, const QRect &rect, bool selected);

    QList<ProjectsTasksForm::Row> m_rows;
    std::optional<QUuid> m_selected;
};
