#pragma once
// Pins the decimal separator of shown numbers for one test and restores the system's after.
#include "kit/forms/core/Numbers.h"

namespace forms::test {

class SeparatorGuard {
public:
    explicit SeparatorGuard(QChar separator) { setDecimalSeparatorOverride(separator); }
    ~SeparatorGuard() { setDecimalSeparatorOverride(std::nullopt); }
    SeparatorGuard(const SeparatorGuard&) = delete;
    SeparatorGuard& operator=(const SeparatorGuard&) = delete;
};

} // namespace forms::test
