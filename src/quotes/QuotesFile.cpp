/*
 * Turns the bytes of a quotes file into a list of quotes. Loading reads a bounded number of bytes,
 * parsing checks their size and encoding, and a three-state machine then walks the text one
 * character at a time. Characters gather into a field, fields into a row, and a finished row is
 * checked as the header or becomes a quote. The parser keeps its progress in members, so each text
 * needs a new one.
 */
#include "QuotesFile.h"

#include "QuoteCSVError.h"
#include "platform/FileAccessError.h"

#include <QFile>
#include <QStringDecoder>

namespace {

class QuotesParser
{
public:
    QList<Quote> parse(const QString &text)
    {
        const qsizetype length = text.size();
        qsizetype i = 0;
        while (i < length && text[i] == QChar(0xFEFF))
            ++i;
        for (; i < length; ++i) {
            const QChar c = text[i];
            if (c == u'\n' || c == u'\r') {
                // CRLF counts as one line break, and inside quotes any line break is stored as a
                // single \n.
                if (c == u'\r' && i + 1 < length && text[i + 1] == u'\n')
                    ++i;
                if (m_state == State::inside)
                    m_field.append(u'\n');
                else
                    finishRow();
                ++m_line;
                if (m_state != State::inside)
                    m_rowFirstLine = m_line;
                continue;
            }
            handle(c);
        }
        if (m_state == State::inside)
            throw QuoteCSVError::invalidSyntax(m_rowFirstLine);
        // The last row may lack a line break; the afterQuote test catches a final "" whose field
        // and row are both empty.
        if (!m_row.isEmpty() || !m_field.isEmpty() || m_state == State::afterQuote)
            finishRow();
        return m_quotes;
    }

private:
    enum class State { outside, inside, afterQuote };

    void handle(QChar c)
    {
        switch (m_state) {
        case State::outside:
            if (c == u'"') {
                // A quote mark opens a field only as its first character: in a, "b" the space is
                // already collected, so it is an error.
                if (!m_field.isEmpty())
                    throw QuoteCSVError::invalidSyntax(m_line);
                m_state = State::inside;
            } else if (c == u',') {
                endField();
            } else {
                m_field.append(c);
            }
            break;
        case State::inside:
            if (c == u'"')
                m_state = State::afterQuote;
            else
                m_field.append(c);
            break;
        case State::afterQuote:
            // A doubled mark inside quotes stands for one: the first seems to close the field, and
            // the second reopens it.
            if (c == u'"') {
                m_field.append(u'"');
                m_state = State::inside;
            } else if (c == u',') {
                endField();
            } else {
                throw QuoteCSVError::invalidSyntax(m_line);
            }
            break;
        }
    }

    void endField()
    {
        m_row.append(m_field);
        m_field.clear();
        m_state = State::outside;
    }

    void finishRow()
    {
        // Taken before endField resets the state, so a line holding only "" is not blank and fails
        // as a one-field row.
        const bool blank = m_row.isEmpty() && m_state == State::outside && m_field.trimmed().isEmpty();
        endField();
        QStringList fields;
        fields.reserve(m_row.size());
        for (const QString &field : std::as_const(m_row))
            fields.append(field.trimmed());
        m_row.clear();
        if (blank)
            return;

        if (!m_headerSeen) {
            if (fields.size() != 2 || fields[0].toLower() != QLatin1String("quote")
                || fields[1].toLower() != QLatin1String("author"))
                throw QuoteCSVError::invalidHeader();
            m_headerSeen = true;
            return;
        }
        // The author may be empty, which gives a quote without one, but its comma is required.
        if (fields.size() != 2 || fields[0].isEmpty())
            throw QuoteCSVError::invalidRow(m_rowFirstLine);
        m_quotes.append(Quote{fields[0], fields[1].isEmpty() ? std::nullopt : std::optional<QString>(fields[1])});
    }

    QString m_field;
    QStringList m_row;
    QList<Quote> m_quotes;
    bool m_headerSeen = false;
    State m_state = State::outside;
    int m_line = 1;
    int m_rowFirstLine = 1;
};

} // namespace

namespace QuotesFile {

QList<Quote> parseQuotes(const QByteArray &bytes)
{
    if (bytes.size() > maximumSize)
        throw QuoteCSVError::tooLarge();
    // Keep a leading byte order mark: the parser skips every one of them itself.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw QuoteCSVError::invalidEncoding();
    return QuotesParser().parse(text);
}

QList<Quote> loadQuotes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileAccessError(path, file.errorString());
    // One byte more than allowed is enough to tell a file that is too large.
    const QByteArray bytes = file.read(maximumSize + 1);
    if (file.error() != QFile::NoError)
        throw FileAccessError(path, file.errorString());
    return parseQuotes(bytes);
}

} // namespace QuotesFile
