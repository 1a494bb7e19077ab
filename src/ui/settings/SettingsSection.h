#pragma once

#include <QWidget>

class QVBoxLayout;
class SettingsPanel;
class ThemedLabel;

// One section of a settings form: an optional header, a rounded panel of rows, and caption
// footers under the panel. Hiding a row hides its captions with it.
class SettingsSection : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsSection(const QString &title = QString(), QWidget *parent = nullptr);

    // Adds a row holding the control; gives the row, which a tab may hide.
    QWidget *addRow(QWidget *control);
    // A caption under the last row's control, in the same row (the theme's caption style, secondary),
    // starting under the label of a check box.
    ThemedLabel *addCaption(const QString &text);
    // Adds a widget under the last row's control, in the same row (a note, a warning).
    void addToRow(QWidget *widget);
    // A caption under the panel.
    ThemedLabel *addFooter(const QString &text);
    // Adds a widget under the panel (a profile-scope note stands in its section's panel instead).
    void addBelowPanel(QWidget *widget);

    SettingsPanel *panel() const { return m_panel; }

private:
    QVBoxLayout *m_layout;
    SettingsPanel *m_panel;
};

// A caption of a settings form: the theme's caption style in the secondary colour, wrapping.
ThemedLabel *settingsCaption(const QString &text, QWidget *parent = nullptr);
