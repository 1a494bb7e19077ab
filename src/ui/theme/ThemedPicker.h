#pragma once

#include "theme/ThemedPickerOptions.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QLabel;
class ThemedPickerFace;

// A pop-up choice of the settings screens: an optional title, a spacer of at least 12 px, then
// the control. With a custom theme the control is a ThemedPickerFace opening the themed menu;
// with the native theme it is a QComboBox. With `fillsWidth` the control takes the offered width.
// A choice sets the selection and emits `chosen`, also when it is the current one; closing the
// menu without a choice does nothing. A selection that equals no option shows as none.
class ThemedPicker : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumSpacing = 12;

    explicit ThemedPicker(const QString &title = QString(), QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    const ThemedPickerOptions &options() const { return m_options; }
    void setOptions(const ThemedPickerOptions &options);
    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant &selection);
    bool fillsWidth() const { return m_fillsWidth; }
    void setFillsWidth(bool fills);

    // The option index of the selection; −1 when it equals none.
    int selectedIndex() const { return m_options.indexOf(m_selection); }
    QString selectedLabel() const { return m_options.labelOf(m_selection); }
    // The face (custom theme) or the combo box (native theme) now shown.
    QWidget *control() const;
    // Opens the choices as if from the keyboard.
    void openFromKeyboard();

signals:
    void chosen(const QVariant &value);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Builds the control the theme asks for, when it is not the one shown.
    void updateControl();
    void updateLayout();
    void showSelection();
    void choose(int index);

    QString m_title;
    ThemedPickerOptions m_options;
    QVariant m_selection;
    bool m_fillsWidth = false;
    QHBoxLayout *m_layout;
    QLabel *m_titleLabel;
    QPointer<ThemedPickerFace> m_face;
    QPointer<QComboBox> m_comboBox;
};
