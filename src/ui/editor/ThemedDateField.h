#pragma once

#include "ui/theme/ThemedButton.h"

#include <QDate>
#include <QPointer>

// The editor's day chooser: a field-shaped button showing the date as "ddd, MMM d, yyyy" that
// opens the themed calendar below itself in a popup (accent border while it is open). A day chosen
// in the calendar is reported at once (`dateChosen`); the popup closes on the calendar's Done or
// Escape, on a second click of the field, or on a click outside, and the focus comes back here.
class ThemedDateField : public ThemedButton
{
    Q_OBJECT

public:
    explicit ThemedDateField(QWidget *parent = nullptr);
    ~ThemedDateField() override;

    QDate date() const { return m_date; }
    void setDate(QDate date);
    bool isPickerShown() const { return m_popup && m_popup->isVisible(); }
    // The open popup (for tests and screenshots); none while closed.
    QWidget *popup() const { return isPickerShown() ? m_popup.data() : nullptr; }
    void closePicker();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void dateChosen(QDate date);

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &look) override;
    // The ring runs just inside the well's border, on the well: on the border's pixels it would
    // lie half on the well and half beside it and could not stand out from both.
    QRectF focusRingRect() const override;
    QColor focusRingFill(const Theme &theme, const ThemedButtonLook &look) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void togglePicker();
    void openPicker();

    QDate m_date;
    QPointer<QWidget> m_popup;
};
