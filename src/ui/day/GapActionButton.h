#pragma once

#include "ui/editor/RowIconButton.h"

#include <functional>

// The 28 × 28 icon button at the end of a gap or break row: with an action a click runs it,
// without one a click (or Space, Return, the Menu key) opens `menuItems`.
class GapActionButton : public RowIconButton
{
    Q_OBJECT

public:
    static constexpr double side = 28;

    GapActionButton(const QString &title, const QString &symbol, std::function<QList<ThemedMenuItem>()> menuItems,
                    std::function<void()> action, QWidget *parent = nullptr);
};
