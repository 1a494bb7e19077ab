/*
 * Holds a flat run of rows and answers the view, the delegate and the accessibility code through
 * roles. Rows and state arrive separately: setRows() replaces the content with a reset, while
 * setState() only notes which ids are chosen and highlighted, and accepts ids that no row has.
 * Headers are left out of both marks and out of rowOf().
 */
#include "PickerListModel.h"

int PickerListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PickerListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PickerListRow &row = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.title;
    case IsHeaderRole:
        return row.isHeader;
    case IdRole:
        return row.id;
    case SelectedRole:
        // An unset optional equals no id, so nothing is marked; the header test keeps a header's
        // id from matching.
        return !row.isHeader && m_selected == row.id;
    case HighlightedRole:
        return !row.isHeader && m_highlighted == row.id;
    default:
        return {};
    }
}

Qt::ItemFlags PickerListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || m_rows[size_t(index.row())].isHeader)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void PickerListModel::setRows(std::vector<PickerListRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void PickerListModel::setState(const std::optional<QUuid> &selected, const std::optional<QUuid> &highlighted)
{
    if (selected == m_selected && highlighted == m_highlighted)
        return;
    m_selected = selected;
    m_highlighted = highlighted;
    // With no rows the last index would be row -1.
    if (!m_rows.empty())
        emit dataChanged(index(0), index(rowCount() - 1), {SelectedRole, HighlightedRole});
}

int PickerListModel::rowOf(const std::optional<QUuid> &id) const
{
    if (!id)
        return -1;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (!m_rows[i].isHeader && m_rows[i].id == *id)
            return int(i);
    }
    return -1;
}

int PickerListModel::headerAbove(int row) const
{
    // For the rows header, A, header, B, row 3 gives 2 and row 1 gives 0. A row past the end
    // starts from the last one, and -1 skips the loop.
    for (int i = std::min(row, rowCount() - 1); i >= 0; --i) {
        if (m_rows[size_t(i)].isHeader)
            return i;
    }
    return -1;
}

int PickerListModel::headerAfter(int row) const
{
    for (int i = row + 1; i < rowCount(); ++i) {
        if (m_rows[size_t(i)].isHeader)
            return i;
    }
    return -1;
}
