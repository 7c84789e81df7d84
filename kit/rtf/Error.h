#pragma once
// Failure of a whole-file RTF read or write.
#include "kit/forms/core/Errors.h"

namespace rtf {

class Error : public forms::KitError {
public:
    explicit Error(const QString& message) : KitError(message) {}
};

} // namespace rtf
