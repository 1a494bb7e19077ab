#pragma once

#include "settings/RecoveryRow.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QString>
#include <optional>

// The recovery window's list: every archived entry painted as one row (day and length, project,
// task, reason, and, while rows of the list read alike, what tells them apart under the task), the
// selected row filled with the accent. One Tab stop; Up, Down, Home, End,
// PageUp and PageDown move the selection, a click selects. Rows are accessible list items
// ("recovery.row"). Only the visible rows are painted, so long lists stay fast.
class RecoveryListView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int padding = 8;
    static constexpr int rowSpacing = 4;
    static constexpr int rowPadding = 12;
    static constexpr int lineSpacing = 6;
    static constexpr double cornerRadius = 7;

    explicit RecoveryListView(QWidget *parent = nullptr);

    void setRows(const QList<RecoveryRow> &rows, qsizetype selectedIndex);
    const QList<RecoveryRow> &rows() const { return m_rows; }
    qsizetype selectedIndex() const { return m_selected; }
    int rowHeight() const;
    // In viewport coordinates.
    QRect rowRect(qsizetype index) const;
    qsizetype rowAt(const QPoint &viewportPoint) const;
    // A one-line text of the row for screen readers.
    QString spokenRow(qsizetype index) const;

signals:
    void selectionRequested(const QString &id);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;

private:
    void paintRow(QPainter &painter, const RecoveryRow &row, const QRect &rect, bool selected, bool hovered) const;
    void updateScrollBar();
    void passFocusWhileEmpty();
    void request(qsizetype index);
    void ensureVisible(qsizetype index);
    int rowsPerPage() const;

    QList<RecoveryRow> m_rows;
    // Some row carries a distinction: every row takes its line, so rows keep one height.
    bool m_distinguishes = false;
    qsizetype m_selected = -1;
    qsizetype m_hovered = -1;
};
