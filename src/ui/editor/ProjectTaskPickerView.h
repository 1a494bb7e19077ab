#pragma once

#include <QWidget>

class FavoriteBracketView;
class PickerFieldButton;
class PickerListPopup;
class ProjectTaskPickerModel;
class ProjectTaskSelection;
class ThemedButton;

// The editor's project and task fields, the bracket and the favourite star, and the two drop-down
// lists (300 × 300 and 300 × 280) they open. A thin view over ProjectTaskPickerModel: every
// click, key and typed search goes to the model, and everything shown follows its `changed`.
// When a list closes, the focus returns to its field. The manage links are reported
// (`manageRequested`) for the editor to carry out.
class ProjectTaskPickerView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fieldSpacing = 8;

    // `selection` holds the chosen ids the model reads and writes.
    ProjectTaskPickerView(ProjectTaskPickerModel &model, const ProjectTaskSelection &selection,
                          QWidget *parent = nullptr);
    ~ProjectTaskPickerView() override;

    PickerFieldButton *projectField() const { return m_projectField; }
    PickerFieldButton *taskField() const { return m_taskField; }
    ThemedButton *star() const { return m_star; }
    // The open lists (for tests and screenshots); none while closed.
    PickerListPopup *projectList() const;
    PickerListPopup *taskList() const;

    // Shows the model's current state; the owner calls it when the chosen ids change.
    void refresh();

signals:
    void manageRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshProjectList();
    void refreshTaskList();
    void refreshStar();
    PickerListPopup *makeProjectList();
    PickerListPopup *makeTaskList();

    ProjectTaskPickerModel &m_model;
    const ProjectTaskSelection &m_selection;
    PickerFieldButton *m_projectField;
    PickerFieldButton *m_taskField;
    FavoriteBracketView *m_bracket;
    ThemedButton *m_star;
    PickerListPopup *m_projectList = nullptr;
    PickerListPopup *m_taskList = nullptr;
};
