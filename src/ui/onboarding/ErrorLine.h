#pragma once

#include <QWidget>
#include <optional>

class SymbolView;
class QLabel;

// A warning under a page's controls: the triangle and the caption in red. Hidden without a text; assistive technologies are alerted each
// time a warning appears or changes.
class ErrorLine : public QWidget
{
    Q_OBJECT

public:
    explicit ErrorLine(QWidget *parent = nullptr);

    // None hides the line.
    void setError(const std::optional<QString> &text);
    QString text() const;
    QLabel *label() const { return m_label; }

protected:
    bool event(QEvent *event) override;

private:
    void applyColor();

    SymbolView *m_symbol;
    QLabel *m_label;
};
