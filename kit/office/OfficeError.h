#pragma once
// Failure type of the office layer. Messages are plain text (UTF-8).
#include "kit/forms/core/Errors.h"

namespace office {

class Error : public forms::KitError {
public:
    explicit Error(const QString& message) : KitError(message) {}
};

} // namespace office
