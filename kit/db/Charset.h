#pragma once
// Text of one connection: statements, parameters and text columns in the connection's
// character set. WIN1251 and NONE use code page 1251, UTF8 uses UTF-8.
#include <QByteArray>
#include <QString>

namespace db {

class Charset {
public:
    enum class Encoding { Cp1251, Utf8 };

    Charset() = default;
    // Throws Error for a character set the layer cannot decode.
    static Charset fromName(const QString& lcCtype);

    Encoding encoding() const { return m_encoding; }
    // Text to bytes; throws Error naming the first character the code page cannot hold.
    QByteArray encode(const QString& text) const;
    QString decode(const char* data, qsizetype size) const;
    QString decode(const QByteArray& bytes) const { return decode(bytes.constData(), bytes.size()); }

private:
    explicit Charset(Encoding encoding) : m_encoding(encoding) {}
    Encoding m_encoding = Encoding::Cp1251;
};

} // namespace db
