#pragma once

#include <QColor>
#include <QObject>
#include <QString>

class Preferences;

// The custom accent row of the theming tab: a hexadecimal field and a colour well over
// "customAccentHex". Only the user's own edits are written, and only once they make a colour; text
// the row puts in the field is never written back. The field is refilled with the stored colour when
// it loses the focus and, unless it has the focus, when the accent or the custom colour changes.
class CustomAccentField : public QObject
{
    Q_OBJECT

public:
    explicit CustomAccentField(Preferences &prefs, QObject *parent = nullptr);

    // The custom colour when stored, else the chosen accent's hex text, else empty.
    QString refillText() const;
    // The well's colour: the custom colour when stored and valid, else the chosen accent's.
    QColor wellColor() const;

    // A user edit: stores the normalized colour when the text is one; otherwise nothing.
    void userEdited(const QString &text);
    // A pick in the colour well: stores it and gives the text the field then shows; none when the
    // colour has no sRGB form (nothing is stored then).
    std::optional<QString> colorPicked(const QColor &color);
    // Puts back the custom colour as it was (a colour dialog cancelled).
    void restore(const std::optional<QString> &hex);
    std::optional<QString> storedHex() const;

signals:
    // The accent or the custom colour changed, here or elsewhere: time to refill unless focused.
    void colorChanged();

private:
    Preferences &m_prefs;
};
