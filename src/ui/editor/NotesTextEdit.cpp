#include "NotesTextEdit.h"

#include <QScrollBar>
#include <QTextBlock>
#include <cmath>

NotesTextEdit::NotesTextEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("editor.notes"));
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    setBackgroundVisible(false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    document()->setDocumentMargin(textInset);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setObjectName(QStringLiteral("editor.notesScroller"));
    connect(this, &QPlainTextEdit::textChanged, this, &NotesTextEdit::syncScroller);
}

void NotesTextEdit::setTextIfDifferent(const QString &text)
{
    if (toPlainText() != text)
        setPlainText(text);
}

double NotesTextEdit::contentHeight() const
{
    double height = 0;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next())
        height += blockBoundingRect(block).height();
    return std::ceil(height + 2 * textInset);
}

void NotesTextEdit::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    syncScroller();
}

void NotesTextEdit::syncScroller()
{
    if (height() == 0)
        return;
    const bool wanted = height() + 0.5 < contentHeight();
    if (wanted == m_showsScroller)
        return;
    m_showsScroller = wanted;
    setVerticalScrollBarPolicy(wanted ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}
