#pragma once

#include "OnboardingPage.h"

class ChoiceGroup;
class EntryEditorPreview;
class QuickEntryPreview;
class ThemedLabel;
class PreviewFrame;

// How new entries are usually typed: the quick-entry card over the classic one, and beside them a
// picture of the chosen surface (cross-fading on a change) with its description. A choice writes
// "alwaysPreferQuickEntry" at once, which adds or removes the hot-key step.
class EntryStyleStepView : public OnboardingPage
{
    Q_OBJECT

public:
    explicit EntryStyleStepView(OnboardingModel &model, QWidget *parent = nullptr);

    QuickEntryPreview *quickEntryPreview() const { return m_quick; }
    EntryEditorPreview *editorPreview() const { return m_editor; }
    ThemedLabel *styleDescription() const { return m_description; }
    QWidget *firstFocus() const override;
    void refresh() override;

private:
    ChoiceGroup *m_group;
    PreviewFrame *m_frame;
    QuickEntryPreview *m_quick;
    EntryEditorPreview *m_editor;
    ThemedLabel *m_description;
};
