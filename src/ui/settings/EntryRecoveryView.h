#pragma once

#include "settings/EntryRecoveryList.h"

#include <QWidget>

class AppModel;
class QLabel;
class QSplitter;
class QStackedWidget;
class RecoveryDetailView;
class RecoveryListView;
class ThemedButton;
class ThemedEmptyState;
class ThemedLabel;
class ThemedPicker;

// The entry-recovery window's content: a header bar to drag the window by, the reason filter and
// the archived entries on the left, the selected one's detail (or an empty state) on the right,
// and a red footer line for errors. Loads when shown and whenever the model's data changed
// outside its save path. Tab goes filter → list → More → Restore. At least 740 × 520.
class EntryRecoveryView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 740;
    static constexpr int minimumHeight = 520;
    static constexpr int headerHeight = 44;
    static constexpr int listMinimumWidth = 220;
    static constexpr int listIdealWidth = 240;
    static constexpr int listMaximumWidth = 260;
    static constexpr int detailMinimumWidth = 420;

    explicit EntryRecoveryView(AppModel &model, QWidget *parent = nullptr);

    EntryRecoveryList &list() { return m_list; }
    ThemedPicker *filter() const { return m_filter; }
    RecoveryListView *listView() const { return m_listView; }
    ThemedButton *moreButton() const { return m_more; }
    RecoveryDetailView *detail() const { return m_detail; }
    ThemedEmptyState *emptyState() const { return m_empty; }
    QWidget *errorFooter() const { return m_errorFooter; }
    QLabel *errorText() const { return m_errorText; }
    QSplitter *splitter() const { return m_splitter; }

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeListPane();
    QWidget *makeErrorFooter();
    void refresh();
    void applyHeaderColors();

    AppModel &m_model;
    EntryRecoveryList m_list;
    QWidget *m_header = nullptr;
    QLabel *m_title = nullptr;
    QSplitter *m_splitter = nullptr;
    ThemedPicker *m_filter = nullptr;
    RecoveryListView *m_listView = nullptr;
    ThemedLabel *m_count = nullptr;
    ThemedButton *m_more = nullptr;
    QStackedWidget *m_detailStack = nullptr;
    RecoveryDetailView *m_detail = nullptr;
    ThemedEmptyState *m_empty = nullptr;
    QWidget *m_errorFooter = nullptr;
    QLabel *m_errorText = nullptr;
};
