#pragma once

#include <QLineEdit>

// A themed text field of the projects window whose text reaches the record only on Return
// (`commitRequested`); Escape asks for the stored value back (`restoreRequested`) and is taken
// here, so it never closes anything around the field. Accessible by its placeholder.
class CommitField : public QLineEdit
{
    Q_OBJECT

public:
    CommitField(const QString &objectName, const QString &placeholder, QWidget *parent = nullptr);

    // Replaces the text only when it differs, so the cursor stays where the user left it.
    void showText(const QString &text);

signals:
    void commitRequested();
    void restoreRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
};
