#pragma once

#include <QAbstractListModel>
#include <QUuid>
#include <optional>
#include <vector>

// One row of a picker list: a client header or a project or task.
struct PickerListRow {
    bool isHeader = false;
    QUuid id;
    QString title;
};

// The rows of a picker list with their chosen and highlighted state, for one list view and its
// painted rows. The title is plain text.
class PickerListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { IsHeaderRole = Qt::UserRole + 1, IdRole, SelectedRole, HighlightedRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const std::vector<PickerListRow> &rows() const { return m_rows; }
    void setRows(std::vector<PickerListRow> rows);
    void setState(const std::optional<QUuid> &selected, const std::optional<QUuid> &highlighted);
    // The row of an item; −1 when it is not listed.
    int rowOf(const std::optional<QUuid> &id) const;
    // The header above a row (the row itself when it is one); −1 when none.
    int headerAbove(int row) const;
    // The first header after a row; −1 when none.
    int headerAfter(int row) const;

private:
    std::vector<PickerListRow> m_rows;
    std::optional<QUuid> m_selected;
    std::optional<QUuid> m_highlighted;
};
