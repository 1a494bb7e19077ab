#pragma once

#include "ThemedButton.h"
#include "theme/ThemedMenuPresentation.h"
#include "theme/ThemedPickerOptions.h"

#include <QMenu>
#include <QPointer>
#include <optional>

class ThemedMenu;

// The face of a themed pop-up picker: the current choice's label and a chevron on a field well.
// A click, or Space, Return, Enter, Alt+Down or F4, opens the themed menu of the choices with the
// checked row laid over the face and its title where the label is. Accessible as a combo box
// named by what it chooses (`accessibleName()`, the picker's title) with the current label as its
// value and text, labelled by the title; a change of choice is announced, before the closing menu
// hands the focus back, so the face never comes back with the old choice. Its default action opens
// the menu.
class ThemedPickerFace : public ThemedButton
{
    Q_OBJECT

public:
    explicit ThemedPickerFace(QWidget *parent = nullptr);

    void setChoices(const ThemedPickerOptions &options, const QVariant &selection);
    const ThemedPickerOptions &options() const { return m_options; }
    int selectedIndex() const { return m_options.indexOf(m_selection); }
    QString currentLabel() const { return m_options.labelOf(m_selection); }

    void openFromKeyboard();
    // The open menu; none while closed.
    QMenu *openMenu() const { return m_menu; }
    // Where the label starts, in the face's coordinates (mirrored in right-to-left layouts).
    double labelStart() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A row was chosen (after the menu has closed), also the one already current.
    void chosen(int index);

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &look) override;
    // The ring runs just inside the well's border, on the well: on the border's pixels it would
    // lie half on the well and half beside it and could not stand out from both.
    QRectF focusRingRect() const override;
    QColor focusRingFill(const Theme &theme, const ThemedButtonLook &look) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void open(ThemedMenuPresentation presentation);
    // The row the open menu is about to choose on `event`, seen before the menu sees the event.
    std::optional<int> rowChosenBy(const QEvent &event);
    QPoint menuPosition(const ThemedMenu &menu, QAction *checked) const;
    QFont labelFont() const;

    ThemedPickerOptions m_options;
    QVariant m_selection;
    QPointer<QMenu> m_menu;
    // A left press inside the open menu, which its release may turn into a choice.
    bool m_pressedInMenu = false;
};
