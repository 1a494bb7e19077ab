#pragma once

#include <QWidget>

class ThemedLabel;

// The title block of every wizard page: the title (title 2, bold) over the description (body,
// secondary), both wrapped, 7 apart.
class StepHeading : public QWidget
{
    Q_OBJECT

public:
    StepHeading(const QString &title, const QString &description, QWidget *parent = nullptr);

    ThemedLabel *titleLabel() const { return m_title; }
    ThemedLabel *descriptionLabel() const { return m_description; }

private:
    ThemedLabel *m_title;
    ThemedLabel *m_description;
};
