#pragma once

#include "quickentry/ParsedTime.h"

#include <QWidget>

class QLineEdit;
class SymbolView;
class ThemedLabel;

// The editor's free-text time input: a clock symbol and a line edit in a field well (accent border
// while focused), and under it the echo of how the text is read, behind a check mark when it was
// understood and a question mark when not; a long echo wraps within the field's width. The editor owns the text and the
// echo: it sets both, and hears every edit (`textEdited`) and Return (`submitted`); it names the line edit.
class SmartTimeField : public QWidget
{
    Q_OBJECT

public:
    explicit SmartTimeField(QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    QString text() const;
    // Replaces the text only when it differs, so the caret stays where the user left it.
    void setText(const QString &text);
    // Shown while the field is empty.
    void setPlaceholder(const QString &placeholder);
    void setEcho(const ParsedTime &echo);
    QString echoText() const;
    bool isEchoRecognized() const { return m_recognized; }

signals:
    void textEdited(const QString &text);
    void submitted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Row;

    void showPlaceholderIfEmpty();

    Row *m_row;
    QLineEdit *m_edit;
    SymbolView *m_echoSymbol;
    ThemedLabel *m_echo;
    QString m_placeholder;
    bool m_recognized = true;
};
