#pragma once

#include "platform/AppError.h"

namespace EntryRecovery {

// Why an archived entry cannot be brought back.
class RestoreError : public AppError
{
public:
    enum class Kind { expired, duplicate };

    static RestoreError expired();
    // An equal entry is in the store already.
    static RestoreError duplicate();

    Kind kind() const { return m_kind; }

private:
    RestoreError(Kind kind, QString key);

    Kind m_kind;
};

} // namespace EntryRecovery
