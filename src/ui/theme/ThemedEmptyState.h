#pragma once

#include "theme/EmptyStateContent.h"

#include <QWidget>

class SymbolView;
class ThemedButton;
class ThemedLabel;

// The placeholder of an area with nothing to show (theme/EmptyStateContent): a large symbol, a
// title, an optional message and up to two alternative actions, centred in all the space offered.
// The actions run only when their outlined buttons are activated; Tab reaches the primary first.
class ThemedEmptyState : public QWidget
{
    Q_OBJECT

public:
    explicit ThemedEmptyState(EmptyStateContent content = {}, QWidget *parent = nullptr);

    const EmptyStateContent &content() const { return m_content; }
    void setContent(EmptyStateContent content);

private:
    void showContent();

    EmptyStateContent m_content;
    SymbolView *m_symbol;
    ThemedLabel *m_title;
    ThemedLabel *m_message;
    QWidget *m_actions;
    ThemedButton *m_primary;
    ThemedLabel *m_or;
    ThemedButton *m_secondary;
};
