#pragma once
// Failures the operator is told in words: refusals of the program's own (another workstation
// changed or deleted the data) and the engine's failures of a known kind (a lock, a duplicate,
// a reference, a text too long or outside code page 1251). The unexpected stays unexpected.
#include "kit/forms/core/Errors.h"
#include <QString>
#include <exception>

namespace db {
class Error;
}

// A refusal whose text is shown to the operator as it stands.
class TKvOperatorError : public forms::Error {
public:
    using Error::Error;
};

// The message for a database failure of a known kind; empty for any other.
QString KvDbErrorMessage(const db::Error& Error);
// The message for a failure the operator is to be told in words: a TKvOperatorError's text
// or KvDbErrorMessage; empty for the unexpected.
QString KvKnownErrorMessage(const std::exception& Error);

// The message of a row another workstation deleted.
QString KvDeletedElsewhereMessage();
