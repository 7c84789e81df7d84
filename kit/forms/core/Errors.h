#pragma once
// Exception types of the form layer. Messages are UTF-8.
#include <stdexcept>
#include <string>
#include <QString>

namespace forms {

// Root of the failures of every kit (forms, db, gis, rtf, office); message() gives the text.
class KitError : public std::runtime_error {
public:
    explicit KitError(const QString& message) : std::runtime_error(message.toStdString()) {}
    explicit KitError(const std::string& message) : std::runtime_error(message) {}
    explicit KitError(const char* message) : std::runtime_error(message) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// The text of any exception: every message here is UTF-8, the kits' and the library's.
inline QString errorText(const std::exception& error) { return QString::fromUtf8(error.what()); }

// Base of the layer's own failures.
class Error : public KitError {
public:
    using KitError::KitError;
};

// Data-access misuse (fields, data-set states).
class DataSetError : public Error {
public:
    using Error::Error;
};

// A text or number that cannot be converted (code page 1251, number parsing).
class ConvertError : public Error {
public:
    using Error::Error;
};

// Text that is no well-formed XML, or an encoding the reader does not know.
class XmlError : public Error {
public:
    using Error::Error;
};

// Cancels an operation without any message; the unhandled-exception hook drops it.
class SilentAbort : public Error {
public:
    explicit SilentAbort(const QString& text = QString()) : Error(text) {}
};

[[noreturn]] inline void abortSilently(const QString& text = QString()) { throw SilentAbort(text); }

} // namespace forms
