#pragma once
// Failure of a whole-file RTF read or write.
#include <QString>
#include <stdexcept>

namespace rtf {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace rtf
