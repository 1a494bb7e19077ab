/*
 * Builds one column of labels and a button once, then only switches their texts and visibility.
 * setContent replaces m_content and showContent copies it to the widgets, so what is on screen
 * follows from that one member. A click on the button is passed on as openFileRequested, and
 * opening the file is left to whoever is connected. The view takes the focus itself and draws its
 * own ring, apart from the button's.
 */
#include "EmptyDayQuoteView.h"

#include "FocusRing.h"
#include "SymbolView.h"
#include "ThemeRoot.h"
#include "ThemedButton.h"
#include "ThemedLabel.h"
#include "platform/LocalizedText.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int spacing = 10;
constexpr double focusRingRadius = 8;

} // namespace

EmptyDayQuoteView::EmptyDayQuoteView(QWidget *parent)
    : QWidget(parent),
      m_quoteSymbol(
          new SymbolView(QStringLiteral("quote.opening"), ::baseSize(TextStyle::title3), TextLevel::tertiary)),
      m_quoteText(new ThemedLabel(TextStyle::callout, TextLevel::secondary)),
      m_author(new ThemedLabel(TextStyle::caption, TextLevel::tertiary)),
      m_errorTitle(new ThemedLabel(localizedText(QStringLiteral("quotes.error.title")), TextStyle::callout,
                                   TextLevel::secondary)),
      m_errorMessage(new ThemedLabel(TextStyle::caption, TextLevel::secondary)),
      m_openFile(new ThemedButton(localizedText(QStringLiteral("quotes.open_file")), ThemedButtonStyle::bordered()))
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(localizedText(QStringLiteral("day_list.empty.accessible_name")));
    m_quoteText->setItalic(true);
    m_quoteText->setObjectName(QStringLiteral("emptyDay.quote"));
    m_errorTitle->setObjectName(QStringLiteral("emptyDay.quotesError"));
    m_openFile->setObjectName(QStringLiteral("emptyDay.quotesOpen"));
    // Plain text shows quotes and messages literally: a label left to detect the format would read
    // something like "<b>" in them as markup.
    for (QLabel *label : {static_cast<QLabel *>(m_quoteText), static_cast<QLabel *>(m_author),
                          static_cast<QLabel *>(m_errorTitle), static_cast<QLabel *>(m_errorMessage)}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
    }

    // The widgets were made without a parent: adding them to this layout makes them children of
    // the view, which then owns them.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    // With an equal stretch at the other end, this keeps the visible widgets centred vertically;
    // hidden ones take no room.
    layout->addStretch();
    layout->addWidget(m_quoteSymbol, 0, Qt::AlignHCenter);
    layout->addWidget(m_quoteText);
    layout->addWidget(m_author);
    layout->addWidget(m_errorTitle);
    layout->addWidget(m_errorMessage);
    layout->addWidget(m_openFile, 0, Qt::AlignHCenter);
    layout->addStretch();

    connect(m_openFile, &QAbstractButton::clicked, this, &EmptyDayQuoteView::openFileRequested);
    // Settles which widgets show before the first setContent, from the default content.
    showContent();
}

void EmptyDayQuoteView::setContent(const std::optional<Quote> &quote, const std::optional<QString> &errorMessage)
{
    // Starts from empty content, so without a quote nothing of the previous one remains. A quote
    // and an error may both be given: shows() picks between them.
    EmptyDayQuoteContent content;
    if (quote) {
        content.quoteText = quote->text;
        content.quoteAuthor = quote->author;
    }
    content.errorMessage = errorMessage;
    m_content = content;
    showContent();
}

void EmptyDayQuoteView::setHorizontalPadding(int padding)
{
    layout()->setContentsMargins(padding, 0, padding, 0);
}

void EmptyDayQuoteView::showContent()
{
    const auto shows = m_content.shows();
    const bool quote = shows == EmptyDayQuoteContent::Shows::quote;
    const bool error = shows == EmptyDayQuoteContent::Shows::error;
    m_quoteSymbol->setVisible(quote);
    m_quoteText->setVisible(quote);
    // Set even while hidden: a missing value clears the old text.
    m_quoteText->setText(m_content.quoteText.value_or(QString()));
    m_author->setVisible(m_content.showsAuthor());
    // An empty author still takes its line: a zero-width space gives the label a line's height.
    const QString author = m_content.quoteAuthor.value_or(QString());
    m_author->setText(author.isEmpty() ? QStringLiteral("\u200B") : author);
    m_errorTitle->setVisible(error);
    m_errorMessage->setVisible(error);
    m_errorMessage->setText(m_content.errorMessage.value_or(QString()));
    m_openFile->setVisible(error);
}

void EmptyDayQuoteView::mousePressEvent(QMouseEvent *event)
{
    // QWidget's own handler ignores the press, which would send it on to the parent.
    event->accept();
}

void EmptyDayQuoteView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void EmptyDayQuoteView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!hasFocus() || !FocusRing::isShown(*this))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme theme = themeOf(this);
    // No fill is passed to surfaceOf, as the view paints none of its own: the ring's colour is
    // chosen against the backgrounds behind it.
    FocusRing::paint(painter, QRectF(rect()), focusRingRadius, theme.readableAccent(theme.scheme()),
                     FocusRing::surfaceOf(*this));
}

void EmptyDayQuoteView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The ring is drawn only by paintEvent, so a change of focus asks for a repaint.
    update();
}

void EmptyDayQuoteView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}
