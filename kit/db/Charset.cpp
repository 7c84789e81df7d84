#include "kit/db/Charset.h"
#include "kit/db/Error.h"
#include "kit/forms/core/Cp1251.h"

namespace db {

Charset Charset::fromName(const QString& lcCtype)
{
    const QString name = lcCtype.trimmed().toUpper();
    // With no lc_ctype given, the connection is treated like NONE.
    if (name.isEmpty() || name == QLatin1String("NONE") || name == QLatin1String("WIN1251"))
        return Charset(Encoding::Cp1251);
    if (name == QLatin1String("UTF8") || name == QLatin1String("UTF-8"))
        return Charset(Encoding::Utf8);
    throw Error(QStringLiteral("Кодировка подключения %1 не поддерживается").arg(lcCtype.trimmed()));
}

QByteArray Charset::encode(const QString& text) const
{
    if (m_encoding == Encoding::Utf8)
        return text.toUtf8();
    QByteArray bytes;
    if (forms::tryToCp1251(text, bytes))
        return bytes;
    const QChar c = text.at(*forms::firstNonCp1251(text));
    throw Error(QStringLiteral("Символ «%1» (U+%2) нельзя передать в базу данных в кодировке WIN1251")
                    .arg(c)
                    .arg(QString::number(c.unicode(), 16).rightJustified(4, QLatin1Char('0')).toUpper()),
                ErrorKind::Transliteration, {QString(c)});
}

QString Charset::decode(const char* data, qsizetype size) const
{
    if (m_encoding == Encoding::Utf8)
        return QString::fromUtf8(data, size);
    return forms::fromCp1251(data, size);
}

} // namespace db
