#pragma once

#include "core/TaskRestartDraft.h"
#include "ui/editor/ValidationAnnouncer.h"

#include <QWidget>
#include <memory>
#include <optional>

class AppModel;
class QuickEntryDragHandle;
class QuickEntryFooterMessage;
class QuickEntryHost;
class QuickEntryModel;
class QuickEntryProjectPillView;
class QuickEntrySuggestionList;
class QuickEntryTextField;
class QuickEntryWorkFromHomeButton;
class ThemedButton;

// The whole content of the quick-entry panel, 560 px wide: the input row (bolt handle, chosen
// project, field, work-from-home switch), the suggestions or timer landing, and the stage footer,
// on a rounded solid surface. A thin view over its QuickEntryModel, made fresh for every opening.
//
// For the panel that hosts it: give the window translucency (the corners are transparent), follow
// `heightChanged` (sent when first shown and on every change of content height), and close the
// panel when the host's `closePanel` is called (Escape, a saved entry, the commands that close):
// release the overlay with deleteLater, since the call comes from inside one of its handlers.
// The field takes keyboard focus when shown; `focusField` gives it back after activation. A warning
// in the footer (a refusal, a time that needs attention) reaches screen readers on the field.
class QuickEntryOverlay : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 560;
    static constexpr double cornerRadius = 16;

    QuickEntryOverlay(AppModel &model, QuickEntryHost &host, const QString &initialText = {},
                      const std::optional<TaskRestartDraft> &restartDraft = std::nullopt, QWidget *parent = nullptr);
    ~QuickEntryOverlay() override;

    QuickEntryModel &model() { return *m_model; }
    QuickEntryTextField &field() { return *m_field; }
    // The height the content needs at the panel's width.
    int contentHeight() const;
    void focusField();

    QSize sizeHint() const override;

signals:
    void heightChanged(int height);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildInputRow();
    void wireField();
    // Draws everything from the model's current values.
    void refresh();
    // Fonts and row heights from the theme of the root this overlay is shown in.
    void applyTheme();
    void reportHeight();

    std::unique_ptr<QuickEntryModel> m_model;
    QWidget *m_inputRow = nullptr;
    QuickEntryDragHandle *m_handle = nullptr;
    QuickEntryProjectPillView *m_pill = nullptr;
    QuickEntryTextField *m_field = nullptr;
    QWidget *m_fieldBox = nullptr;
    QWidget *m_toggleBox = nullptr;
    QuickEntryWorkFromHomeButton *m_workFromHome = nullptr;
    QWidget *m_divider = nullptr;
    QuickEntrySuggestionList *m_list = nullptr;
    QuickEntryFooterMessage *m_footer = nullptr;
    ThemedButton *m_helpButton = nullptr;
    int m_reportedHeight = -1;
    bool m_applyingTheme = false;
    ValidationAnnouncer m_announcer{*this};
};
