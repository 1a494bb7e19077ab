#pragma once

#include <QScrollArea>

class QVBoxLayout;
class SettingsSection;

// The scrolling grouped form every settings tab is: sections one under the other on the window's
// own background. The control that takes the keyboard focus is scrolled into view. The form is
// built once; tabs show and hide rows instead of building it again.
class SettingsForm : public QScrollArea
{
    Q_OBJECT

public:
    explicit SettingsForm(QWidget *parent = nullptr);
    ~SettingsForm() override;

    SettingsSection *addSection(const QString &title = QString());
    // Any other widget between the sections (a banner, a notice).
    void addWidget(QWidget *widget);
    QWidget *content() const { return widget(); }

private:
    void keepInView(QWidget *focused);

    QVBoxLayout *m_layout;
};
