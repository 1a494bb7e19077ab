#pragma once

#include "platform/AppError.h"

// Why bytes could not be unwrapped as gzip. A restore shows the text, so each case has one.
class GzipError : public AppError
{
public:
    enum class Kind {
        notGzip,          // too short, wrong magic or not deflate
        truncated,        // header or data runs into or past the end
        corrupt,          // the deflate data does not inflate
        checksumMismatch, // CRC-32 or length in the trailer differs from the inflated data
        trailingData,     // bytes after the last member that are no gzip member
        tooLarge,         // the inflated data would pass the size the caller allows
    };

    explicit GzipError(Kind kind);
    static GzipError tooLarge(qsizetype maximumSize);

    Kind kind() const { return m_kind; }

private:
    GzipError(Kind kind, QStringList arguments);

    Kind m_kind;
};
