#pragma once
// Failures of the GIS kit. Messages are plain UTF-8 texts; the kit never shows a dialog.
#include <QString>
#include <stdexcept>
#include <string>

namespace gis {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
    explicit Error(const std::string& message) : std::runtime_error(message) {}
    explicit Error(const char* message) : std::runtime_error(message) {}
    QString message() const { return QString::fromUtf8(what()); }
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
