#pragma once

#include "quickentry/QuickEntryHelpPage.h"

#include <QScrollArea>

class Preferences;

// The quick-entry help page: one column that wraps and scrolls only vertically, with the header,
// the five sections, the example chips and the eight command rows. It is rebuilt when the theme
// or the separate-task-step preference changes, so its texts and colours follow at once. The
// content of the "tickwell-help" window (the shell makes the window, 460 × 560).
class QuickEntryHelpView : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr QSize windowSize{460, 560};

    explicit QuickEntryHelpView(Preferences &prefs, QWidget *parent = nullptr);

    const QuickEntryHelpPage &page() const { return m_page; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    QWidget *buildHeader(QWidget *parent) const;
    QWidget *buildSection(const QuickEntryHelpSection &section, QWidget *parent) const;
    QWidget *buildRow(const QuickEntryHelpRow &row, QWidget *parent) const;

    Preferences &m_prefs;
    QuickEntryHelpPage m_page;
};
