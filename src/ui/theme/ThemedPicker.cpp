/*
 * Shows a titled choice through one of two controls and swaps them when the theme changes between
 * native and custom. Options, selection and title are kept in the picker, so a new control can be
 * filled from them. Both controls report a chosen index to choose, which stores the value,
 * refreshes the control and emits chosen; the setters do not emit it.
 */
#include "ThemedPicker.h"

#include "ThemeRoot.h"
#include "ThemedPickerFace.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

ThemedPicker::ThemedPicker(const QString &title, QWidget *parent)
    : QWidget(parent), m_layout(new QHBoxLayout(this)), m_titleLabel(new QLabel(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // No control exists yet, which setTitle and updateLayout allow for; updateControl then builds
    // the first one.
    setTitle(title);
    updateControl();
}

void ThemedPicker::setTitle(const QString &title)
{
    m_title = title;
    m_titleLabel->setText(title);
    if (QWidget *control = this->control())
        control->setAccessibleName(title);
    updateLayout();
}

void ThemedPicker::setOptions(const ThemedPickerOptions &options)
{
    if (options == m_options)
        return;
    m_options = options;
    if (m_comboBox) {
        // Refilling moves the current index about. The box stays silent meanwhile, and
        // showSelection sets the right index afterwards.
        const QSignalBlocker blocker(m_comboBox);
        m_comboBox->clear();
        for (const ThemedPickerOption &option : m_options.options())
            m_comboBox->addItem(option.label, option.value);
    }
    showSelection();
}

void ThemedPicker::setSelection(const QVariant &selection)
{
    m_selection = selection;
    showSelection();
}

void ThemedPicker::setFillsWidth(bool fills)
{
    if (fills == m_fillsWidth)
        return;
    m_fillsWidth = fills;
    updateLayout();
}

QWidget *ThemedPicker::control() const
{
    if (m_face)
        return m_face;
    return m_comboBox;
}

void ThemedPicker::openFromKeyboard()
{
    if (m_face)
        m_face->openFromKeyboard();
    else if (m_comboBox)
        m_comboBox->showPopup();
}

void ThemedPicker::showSelection()
{
    if (m_face)
        m_face->setChoices(m_options, m_selection);
    if (m_comboBox) {
        const QSignalBlocker blocker(m_comboBox);
        // An index of -1, for a selection that equals no option, leaves the box without a current
        // entry.
        m_comboBox->setCurrentIndex(selectedIndex());
    }
}

void ThemedPicker::choose(int index)
{
    if (index < 0 || index >= m_options.options().size())
        return;
    m_selection = m_options.options().at(index).value;
    // Shown before the signal, so a listener that calls setSelection has the last word.
    showSelection();
    emit chosen(m_selection);
}

void ThemedPicker::updateControl()
{
    const bool native = themeOf(this).native;
    if (native ? bool(m_comboBox) : bool(m_face))
        return;
    // Asked before the old control is deleted, since its focus goes with it.
    const bool hadFocus = control() && control()->hasFocus();
    // Both pointers are QPointers and become null here, so control() below finds the new control.
    delete m_face;
    delete m_comboBox;
    if (native) {
        m_comboBox = new QComboBox(this);
        for (const ThemedPickerOption &option : m_options.options())
            m_comboBox->addItem(option.label, option.value);
        connect(m_comboBox, &QComboBox::activated, this, &ThemedPicker::choose);
    } else {
        m_face = new ThemedPickerFace(this);
        connect(m_face, &ThemedPickerFace::chosen, this, &ThemedPicker::choose);
    }
    QWidget *control = this->control();
    control->setAccessibleName(m_title);
    setFocusProxy(control);
    showSelection();
    updateLayout();
    if (hadFocus)
        control->setFocus();
}

void ThemedPicker::updateLayout()
{
    // This deletes the layout items; the label and the control remain children of the picker and
    // are added again.
    while (m_layout->count() > 0)
        delete m_layout->takeAt(0);
    const bool titled = !m_title.isEmpty();
    m_titleLabel->setVisible(titled);
    if (titled) {
        m_layout->addWidget(m_titleLabel);
        // Exactly 12 px when the control takes the spare width; otherwise the spacer grows and
        // pushes the control to the far edge.
        m_layout->addSpacerItem(new QSpacerItem(
            minimumSpacing, 0, m_fillsWidth ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Minimum));
    }
    QWidget *control = this->control();
    // The title labels the control for screen readers; a hidden one would label it with nothing.
    m_titleLabel->setBuddy(titled ? control : nullptr);
    if (!control)
        return;
    control->setSizePolicy(m_fillsWidth ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_layout->addWidget(control, m_fillsWidth ? 1 : 0, Qt::AlignVCenter);
}

void ThemedPicker::changeEvent(QEvent *event)
{
    // A root's new theme arrives as a new palette and font.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        updateControl();
    QWidget::changeEvent(event);
}

void ThemedPicker::showEvent(QShowEvent *event)
{
    // The picker may have been built before it was placed under its theme root, so the theme is
    // checked again before it appears.
    updateControl();
    QWidget::showEvent(event);
}
