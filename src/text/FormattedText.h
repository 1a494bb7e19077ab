#pragma once

#include <QList>
#include <QString>
#include <optional>

// Text with inline formatting: runs of characters that share emphasis, strong emphasis, code,
// strikethrough and link target. Adjacent runs with the same formatting are merged, so equal
// texts compare equal however they were put together.
class FormattedText
{
public:
    struct Run {
        QString text;
        bool emphasized = false;
        bool strong = false;
        bool code = false;
        bool strikethrough = false;
        std::optional<QString> link;

        bool operator==(const Run &) const = default;
        bool sameFormatting(const Run &other) const;
    };

    FormattedText() = default;
    explicit FormattedText(const QString &plain);

    void append(const Run &run);
    const QList<Run> &runs() const { return m_runs; }
    QString plainText() const;
    // Rich text for display: every character escaped, formatting as HTML elements.
    QString html() const;

    bool operator==(const FormattedText &) const = default;

private:
    QList<Run> m_runs;
};
