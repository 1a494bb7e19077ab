#pragma once

#include <QWidget>

class QCheckBox;
class ThemedLabel;

// A settings switch with an explanatory caption under it. The check box's object name is the
// setting's identifier and the caption is also its accessible description. `toggled` comes from
// the user only.
class SettingToggle : public QWidget
{
    Q_OBJECT

public:
    SettingToggle(const QString &title, const QString &description, const QString &id, QWidget *parent = nullptr);

    bool isOn() const;
    void setOn(bool on);
    QCheckBox *checkBox() const { return m_checkBox; }

signals:
    void toggled(bool on);

private:
    QCheckBox *m_checkBox;
    ThemedLabel *m_caption;
};
