#pragma once

#include "quotes/Quote.h"
#include "theme/EmptyDayQuoteContent.h"

#include <QWidget>
#include <optional>

class SymbolView;
class ThemedButton;
class ThemedLabel;

// A day without entries: the quote of the day, or the quotes file's error with a button that asks
// to open the file (theme/EmptyDayQuoteContent decides which). Wrapped and centred in all the
// space offered, inside the caller's horizontal padding; clicks anywhere in it, blank parts
// included, stop here. A Tab stop with a focus ring, so the context menu its owner attaches (the
// day's actions) opens from the keyboard too.
class EmptyDayQuoteView : public QWidget
{
    Q_OBJECT

public:
    explicit EmptyDayQuoteView(QWidget *parent = nullptr);

    const EmptyDayQuoteContent &content() const { return m_content; }
    void setContent(const std::optional<Quote> &quote, const std::optional<QString> &errorMessage);
    void setHorizontalPadding(int padding);

signals:
    void openFileRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showContent();

    EmptyDayQuoteContent m_content;
    SymbolView *m_quoteSymbol;
    ThemedLabel *m_quoteText;
    ThemedLabel *m_author;
    ThemedLabel *m_errorTitle;
    ThemedLabel *m_errorMessage;
    ThemedButton *m_openFile;
};
