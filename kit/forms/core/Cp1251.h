#pragma once
// Code page 1251 codec used at every outside boundary (database, files, streams).
// Encoding is strict: a character the code page cannot hold is refused, never replaced.
#include <QByteArray>
#include <QString>
#include <optional>

namespace forms {

QString fromCp1251(const QByteArray& bytes);
QString fromCp1251(const char* data, qsizetype size);

// Unicode of the bytes 0x80..0xFF (index: byte - 0x80); U+FFFD marks the one unassigned byte, 0x98.
const char16_t* cp1251UpperHalf();

// Throws ConvertError naming the first character that code page 1251 cannot hold.
QByteArray toCp1251(const QString& text);

// Index of the first character code page 1251 cannot hold, or nullopt when all fit.
std::optional<qsizetype> firstNonCp1251(const QString& text);

// On success fills out and returns true; otherwise leaves out untouched.
bool tryToCp1251(const QString& text, QByteArray& out);

} // namespace forms
