#pragma once

#include "PickerListModel.h"

#include <QWidget>

class PickerListView;
class QLineEdit;
class ThemedButton;
class ThemedLabel;

// The drop-down of a picker field, a popup of a fixed size under it: a search field that takes the
// focus one event-loop turn after the popup shows, the list (or the empty text), and the manage
// link under a divider. In the search field Up and Down move the highlight and never leave it,
// Return confirms and Escape closes. It holds no choice itself: its owner hands it rows and state
// and hears what the user did.
class PickerListPopup : public QWidget
{
    Q_OBJECT

public:
    struct Texts {
        QString name; // object name prefix: "editor.project" gives "editor.projectSearch", "editor.projectList"
        QString searchPrompt;
        QString emptyText;
        QString manageTitle;
        QString manageSymbol;
    };

    PickerListPopup(const Texts &texts, QSize size, QWidget *parent);

    QLineEdit *searchField() const { return m_search; }
    PickerListView *listView() const { return m_list; }
    ThemedLabel *emptyText() const { return m_empty; }
    ThemedButton *manageLink() const { return m_manage; }
    const PickerListModel &listModel() const { return m_model; }

    void setRows(std::vector<PickerListRow> rows);
    void setState(const QString &search, const std::optional<QUuid> &selected, const std::optional<QUuid> &highlighted);
    void setShowsManageLink(bool shows);
    // Opens below the field, centred on the chosen item, and focuses the search a turn later.
    void popUp(QWidget *field, const std::optional<QUuid> &chosen);

signals:
    void searchEdited(const QString &text);
    void moveRequested(int step);
    void confirmRequested();
    void itemChosen(const QUuid &id);
    void manageRequested();
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showListOrEmptyText();

    PickerListModel m_model;
    QLineEdit *m_search;
    PickerListView *m_list;
    ThemedLabel *m_empty;
    QWidget *m_manageDivider;
    ThemedButton *m_manage;
    std::optional<QUuid> m_highlighted;
};
