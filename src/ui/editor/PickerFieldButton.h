#pragma once

#include "ui/theme/ThemedButton.h"

// A field of the project and task picker: on a text-background well, an optional caption line
// over the title (secondary while it is the prompt to choose), and a chevron; a border in the
// readable accent while its list is open. Plain text only.
class PickerFieldButton : public ThemedButton
{
    Q_OBJECT

public:
    explicit PickerFieldButton(bool hasCaption, QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    QString title() const { return m_title; }
    void setTexts(const QString &caption, const QString &title, bool titleIsPrompt);
    bool isListOpen() const { return m_listOpen; }
    void setListOpen(bool open);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &look) override;
    // The ring runs just inside the well's border, on the well: on the border's pixels it would
    // lie half on the well and half beside it and could not stand out from both.
    QRectF focusRingRect() const override;
    QColor focusRingFill(const Theme &theme, const ThemedButtonLook &look) const override;

private:
    bool m_hasCaption;
    QString m_caption;
    QString m_title;
    bool m_titleIsPrompt = true;
    bool m_listOpen = false;
};
