#pragma once
// Failures of the GIS kit. Messages are plain UTF-8 texts; the kit never shows a dialog.
#include "kit/forms/core/Errors.h"

namespace gis {

class Error : public forms::KitError {
public:
    using KitError::KitError;
};

// An entity byte stream that cannot be written or read back (bounds, unknown kinds, text
// that code page 1251 cannot hold).
class StreamError : public Error {
public:
    using Error::Error;
};

// A layer operation on a record it does not hold, or layer files that cannot be used.
class LayerError : public Error {
public:
    using Error::Error;
};

} // namespace gis
