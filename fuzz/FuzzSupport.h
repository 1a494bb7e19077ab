#pragma once

#include "platform/AppError.h"

#include <QLoggingCategory>

// Decoders log what they refuse; across millions of runs that would drown the fuzzer's output.
inline void silenceLogs()
{
    static const bool silenced = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
        return true;
    }();
    (void)silenced;
}

// Runs a decoder on fuzz input: its typed error is an expected answer to bad bytes.
template <typename Decode>
void decodeExpectingErrors(Decode decode)
{
    try {
        decode();
    } catch (const AppError &) {
    }
}
