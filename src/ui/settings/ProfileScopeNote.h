#pragma once

#include <QWidget>

class AppModel;
class ProfileScope;
class ThemedLabel;

// The last line of a per-profile settings section: a stack symbol and "these settings belong to
// <active profile>", in the caption style and the secondary colour. Shown only while the profile
// scope rule holds; takes no space otherwise. Follows renames and switches at once.
class ProfileScopeNote : public QWidget
{
    Q_OBJECT

public:
    explicit ProfileScopeNote(AppModel &model, QWidget *parent = nullptr);

    QString text() const;
    // A section that shows the note only at times (the custom part of the theming tab) switches it
    // here; it shows while placed and the scope rule holds.
    void setPlaced(bool placed);

private:
    void refresh();

    ProfileScope *m_scope;
    ThemedLabel *m_label;
    bool m_placed = true;
};
