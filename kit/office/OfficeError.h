#pragma once
// Failure type of the office layer. Messages are plain text (UTF-8).
#include <stdexcept>
#include <string>
#include <QString>

namespace office {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace office
