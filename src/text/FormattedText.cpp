/*
 * Collects text as formatted runs and renders them as plain text or HTML. Text enters through
 * append, from the constructor as well as from callers, so the list holds no empty run and no two
 * neighbours with the same formatting. Rendering then just walks the runs in order.
 */
#include "FormattedText.h"

bool FormattedText::Run::sameFormatting(const Run &other) const
{
    return emphasized == other.emphasized && strong == other.strong && code == other.code
           && strikethrough == other.strikethrough && link == other.link;
}

FormattedText::FormattedText(const QString &plain)
{
    Run run;
    run.text = plain;
    append(run);
}

void FormattedText::append(const Run &run)
{
    if (run.text.isEmpty())
        return;
    // Only the last run needs checking, because the earlier ones were merged as they came in.
    if (!m_runs.isEmpty() && m_runs.last().sameFormatting(run)) {
        m_runs.last().text += run.text;
        return;
    }
    m_runs.append(run);
}

QString FormattedText::plainText() const
{
    QString text;
    for (const Run &run : m_runs)
        text += run.text;
    return text;
}

QString FormattedText::html() const
{
    QString html;
    for (const Run &run : m_runs) {
        // Escaping comes before the elements are added, or they would be escaped as well. Each
        // step wraps the previous one, so code ends up innermost and the link outermost.
        QString piece = run.text.toHtmlEscaped();
        if (run.code)
            piece = QStringLiteral("<code>") + piece + QStringLiteral("</code>");
        if (run.emphasized)
            piece = QStringLiteral("<i>") + piece + QStringLiteral("</i>");
        if (run.strong)
            piece = QStringLiteral("<b>") + piece + QStringLiteral("</b>");
        if (run.strikethrough)
            piece = QStringLiteral("<s>") + piece + QStringLiteral("</s>");
        if (run.link)
            piece = QStringLiteral("<a href=\"") + run.link->toHtmlEscaped() + QStringLiteral("\">") + piece
                    + QStringLiteral("</a>");
        html += piece;
    }
    return html;
}
