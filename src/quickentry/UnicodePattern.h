#pragma once

#include <QRegularExpression>

// A pattern of the time readers, compiled when made. Unicode properties make \b and \s see letters
// and spaces beyond ASCII, like the platform's own regular expressions. Callers keep the result in a
// function-local static, so each pattern is compiled once for the life of the process.
inline QRegularExpression unicodePattern(const char *text)
{
    QRegularExpression expression(QString::fromUtf8(text), QRegularExpression::UseUnicodePropertiesOption);
    expression.optimize();
    return expression;
}
