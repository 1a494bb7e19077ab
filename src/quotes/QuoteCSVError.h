#pragma once

#include "platform/AppError.h"

// Why a quotes file was refused. The first problem rejects the whole file.
class QuoteCSVError : public AppError
{
public:
    enum class Kind { invalidRow, invalidSyntax, invalidEncoding, invalidHeader, tooLarge, missingBundle };

    static QuoteCSVError invalidRow(int line);
    static QuoteCSVError invalidSyntax(int line);
    static QuoteCSVError invalidEncoding();
    static QuoteCSVError invalidHeader();
    static QuoteCSVError tooLarge();
    static QuoteCSVError missingBundle();

    Kind kind() const { return m_kind; }
    // The line the problem was found on (1-based); 0 for kinds without a line.
    int line() const { return m_line; }

    friend bool operator==(const QuoteCSVError &a, const QuoteCSVError &b)
    {
        return a.m_kind == b.m_kind && a.m_line == b.m_line;
    }

private:
    QuoteCSVError(Kind kind, const char *key, int line);

    Kind m_kind;
    int m_line = 0;
};
