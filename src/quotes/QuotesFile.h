#pragma once

#include "Quote.h"

#include <QByteArray>
#include <QList>

// The quotes file: UTF-8 comma-separated "quote,author" rows after a header row, at most 1 MiB.
namespace QuotesFile {

inline constexpr qsizetype maximumSize = 1024 * 1024;
// What a new user file holds.
inline constexpr char templateText[] = "quote,author\n";

// Throws FileAccessError when the file cannot be read, QuoteCSVError when it is invalid.
QList<Quote> loadQuotes(const QString &path);

// Throws QuoteCSVError at the first problem; nothing of an invalid file is returned.
QList<Quote> parseQuotes(const QByteArray &bytes);

} // namespace QuotesFile
