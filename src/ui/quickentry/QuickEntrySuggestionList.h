#pragma once

#include "quickentry/QuickEntryRow.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class QuickEntryRowButton;

// The block under the quick-entry field: section headers and rows, drawn from the model's values.
// Rows are kept while their ids stay, so typing updates them in place instead of rebuilding; the
// pointer entering a row and a click are reported with the row's index. The field above keeps the
// keyboard; each new highlight is said to screen readers as the list's active descendant and the
// focus (QuickEntrySuggestionAccessibility).
class QuickEntrySuggestionList : public QWidget
{
    Q_OBJECT

public:
    explicit QuickEntrySuggestionList(QWidget *parent = nullptr);

    void setSuggestions(const QuickEntrySuggestions &suggestions);
    const QuickEntrySuggestions &suggestions() const { return m_suggestions; }
    // The headers and rows in the order they show.
    QList<QWidget *> shownItems() const;
    QuickEntryRowButton *highlightedRow() const;
    bool keyboardIsInItsWindow() const;

signals:
    void rowHovered(int index);
    void rowActivated(int index);

private:
    // Which widget shows a header or a row across updates.
    static QString headerKey(const QuickEntryRowSection &section, qsizetype position);
    static QString rowKey(const QuickEntryRow &row);
    QWidget *headerFor(const QString &key, const QuickEntryRowSection &section);
    QWidget *rowFor(const QString &key, const QuickEntryRow &row, bool timerLanding);
    void announceHighlight();

    QVBoxLayout *m_layout;
    QuickEntrySuggestions m_suggestions;
    QStringList m_order;
    QHash<QString, QWidget *> m_widgets;
    QPointer<QuickEntryRowButton> m_announced;
};
