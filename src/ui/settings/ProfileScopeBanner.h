#pragma once

#include <QWidget>

class AppModel;
class ProfileScope;
class ThemedLabel;

// The full-width band above a per-profile settings tab: a stack symbol, "Settings of <active
// profile>" in bold and a wrapping description, on a faint tint with a line at its bottom. Always
// drawn where it is placed (the window decides); follows renames and switches at once.
class ProfileScopeBanner : public QWidget
{
    Q_OBJECT

public:
    explicit ProfileScopeBanner(AppModel &model, QWidget *parent = nullptr);

    QString title() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    ProfileScope *m_scope;
    ThemedLabel *m_title;
    ThemedLabel *m_description;
};
