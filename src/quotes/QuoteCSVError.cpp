/*
 * Builds each kind of quotes file error through its own factory, which ties the kind to its
 * message key.
 */
#include "QuoteCSVError.h"

QuoteCSVError::QuoteCSVError(Kind kind, const char *key, int line)
    : AppError(QString::fromLatin1(key), line > 0 ? QStringList{QString::number(line)} : QStringList{}),
      m_kind(kind),
      m_line(line)
{
}

QuoteCSVError QuoteCSVError::invalidRow(int line)
{
    return QuoteCSVError(Kind::invalidRow, "quotes.error.row", line);
}

QuoteCSVError QuoteCSVError::invalidSyntax(int line)
{
    return QuoteCSVError(Kind::invalidSyntax, "quotes.error.syntax", line);
}

QuoteCSVError QuoteCSVError::invalidEncoding()
{
    return QuoteCSVError(Kind::invalidEncoding, "quotes.error.encoding", 0);
}

QuoteCSVError QuoteCSVError::invalidHeader()
{
    return QuoteCSVError(Kind::invalidHeader, "quotes.error.header", 0);
}

QuoteCSVError QuoteCSVError::tooLarge()
{
    return QuoteCSVError(Kind::tooLarge, "quotes.error.size", 0);
}

QuoteCSVError QuoteCSVError::missingBundle()
{
    return QuoteCSVError(Kind::missingBundle, "quotes.error.bundle", 0);
}
