#pragma once

#include <QListView>

class PickerListModel;

// A picker's scrolling list: rows painted by PickerRowDelegate, the header of the client whose
// projects are at the top pinned over them until the next header pushes it away. It takes no
// focus (the search field keeps it); a click on a row reports the row's item. For screen readers
// the highlighted row is the list's current and selected item, and each new highlight is said as
// the list's active descendant and the focus while the keyboard is in the list's window; a client
// header is a heading among the rows, not one of the list's items.
class PickerListView : public QListView
{
    Q_OBJECT

public:
    explicit PickerListView(PickerListModel &model, QWidget *parent = nullptr);

    // By the least movement that shows the row; nothing for an item not listed.
    void scrollToItem(const QUuid &id);
    void centreOnItem(const QUuid &id);
    // The row the keys move (−1 for none), as the current and selected item.
    void setHighlightedRow(int row);
    // Says the highlighted row, when there is one and the keyboard is in this window.
    void announceHighlight();
    // The header pinned at the top now; −1 when none is.
    int pinnedHeaderRow() const;

signals:
    void itemClicked(const QUuid &id);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // Where the pinned header is drawn: at the top, or pushed up by the next header.
    QRect pinnedHeaderRect(int headerRow) const;

    PickerListModel &m_model;
};
