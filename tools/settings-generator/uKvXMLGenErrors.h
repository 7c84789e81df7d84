#pragma once
// Failures of the settings generator: each names its kind and carries a plain message.
#include <QString>
#include <stdexcept>

class EXMLGenError : public std::runtime_error {
public:
    EXMLGenError(QString kind, const QString& message)
        : std::runtime_error(message.toStdString()), m_kind(std::move(kind)), m_message(message)
    {
    }
    const QString& kind() const { return m_kind; }
    const QString& message() const { return m_message; }

private:
    QString m_kind;
    QString m_message;
};

// AddKey before any AddSection.
class EListError : public EXMLGenError {
public:
    explicit EListError(const QString& message) : EXMLGenError(QStringLiteral("List index error"), message) {}
};

// A text the settings file cannot carry (code page 1251, XML characters).
class EEncodingError : public EXMLGenError {
public:
    explicit EEncodingError(const QString& message) : EXMLGenError(QStringLiteral("Encoding error"), message) {}
};

// The settings file cannot be created, written or put in place.
class EFCreateError : public EXMLGenError {
public:
    explicit EFCreateError(const QString& message)
        : EXMLGenError(QStringLiteral("File creation error"), message)
    {
    }
};
