#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <optional>

// Rows of children laid out left to right like words in a paragraph: a child that would pass the
// right edge starts a new row, unless it is the first of its row (it then sticks out). Every child
// keeps its own size; the children of a row share its top edge, and the next row starts below the
// tallest plus `spacing`, which is also the gap between neighbours. A right edge landing exactly on
// the limit still fits.
namespace FlowRows {

// The size the rows need within `width`: the width itself when one is given (the rows take all
// that is offered), else one row's content width.
QSize sizeThatFits(const QList<QSize> &sizes, int spacing, std::optional<int> width);
// Where each child goes within `bounds`, in order; the same rows `sizeThatFits` measured.
QList<QRect> place(const QList<QSize> &sizes, int spacing, const QRect &bounds);

} // namespace FlowRows
