#pragma once

#include <QWidget>
#include <optional>

class ColorWell;
class CustomAccentField;
class Preferences;
class QLineEdit;

// The first row of the theming tab's accent section: "Custom colour", a hexadecimal field and a
// colour well (CustomAccentField holds the rules). The field writes only what the user types, once
// it is a colour; Return or leaving the field shows the stored colour again; a change made elsewhere
// refills the field unless the user is typing in it. The well writes every colour picked at once and
// a cancelled dialog puts back the colour from before it opened.
class CustomAccentPicker : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fieldWidth = 100;

    explicit CustomAccentPicker(Preferences &prefs, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    ColorWell *well() const { return m_well; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refill();

    CustomAccentField *m_model;
    QLineEdit *m_field;
    ColorWell *m_well;
    // The user has typed since the last refill.
    bool m_typing = false;
    // The custom colour when the dialog opened.
    std::optional<QString> m_hexBeforeDialog;
};
