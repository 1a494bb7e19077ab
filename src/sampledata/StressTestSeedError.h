#pragma once

#include "platform/AppError.h"

namespace StressTestData {

// The stress-test data could not be laid out because a date could not be computed.
class SeedError : public AppError
{
public:
    enum class Kind { dateCalculationFailed };

    static SeedError dateCalculationFailed();

    Kind kind() const { return m_kind; }

private:
    explicit SeedError(Kind kind);

    Kind m_kind;
};

} // namespace StressTestData
