/*
 * Builds the error that ends the seeding, pairing one fixed message with its kind.
 */
#include "StressTestSeedError.h"

namespace StressTestData {

SeedError::SeedError(Kind kind)
    : AppError({}, {}, QStringLiteral("A date of the stress-test data could not be computed.")), m_kind(kind)
{
}

SeedError SeedError::dateCalculationFailed()
{
    return SeedError(Kind::dateCalculationFailed);
}

} // namespace StressTestData
