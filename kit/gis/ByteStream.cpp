/*
 * Turns numbers, text and byte blocks into the raw stream form and back. Writing appends to one
 * buffer; reading moves a single position forward, and the bounds check comes before the copy and
 * the advance, so a failed read leaves the position at the value that did not fit. Text passes
 * through code page 1251 both ways, and numbers are copied in memory order, which is why the byte
 * order is asserted at compile time.
 */
#include "kit/gis/ByteStream.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/gis/Errors.h"
#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "entity streams are written on little-endian machines");

namespace gis {
namespace {

QByteArray encode(const QString& text)
{
    QByteArray out;
    if (!forms::tryToCp1251(text, out)) {
        const auto at = forms::firstNonCp1251(text).value_or(0);
        throw StreamError(QStringLiteral("text \"%1\" has the character U+%2 that code page 1251 cannot hold")
                              .arg(text.left(40))
                              .arg(unsigned(text.at(at).unicode()), 4, 16, QLatin1Char('0')));
    }
    return out;
}

} // namespace

void ByteWriter::writeBlock(const QByteArray& bytes)
{
    writeInt32(std::int32_t(bytes.size()));
    m_bytes.append(bytes);
}

void ByteWriter::writeString(const QString& text) { writeBlock(encode(text)); }

void ByteWriter::writeFixedString(const QString& text, int n)
{
    QByteArray bytes = encode(text);
    // One byte is kept back so that the field always ends in a NUL: with n = 8 at most 7 text
    // bytes fit, and "abc" is followed by 5 NULs.
    if (bytes.size() > n - 1)
        throw StreamError(QStringLiteral("text \"%1\" is longer than %2 bytes").arg(text).arg(n - 1));
    bytes.append(QByteArray(n - bytes.size(), '\0'));
    m_bytes.append(bytes);
}

void ByteReader::fail(const QString& what) const
{
    throw StreamError(QStringLiteral("entity stream damaged at byte %1: %2").arg(m_pos).arg(what));
}

void ByteReader::need(qsizetype n, const char* what) const
{
    // Comparing with the bytes left, rather than adding n to the position, cannot overflow for a
    // huge n.
    if (n < 0 || n > remaining())
        fail(QStringLiteral("%1 needs %2 bytes, %3 left").arg(QLatin1String(what)).arg(n).arg(remaining()));
}

void ByteReader::readRaw(void* p, qsizetype n, const char* what)
{
    need(n, what);
    std::memcpy(p, m_data + m_pos, std::size_t(n));
    m_pos += n;
}

std::uint8_t ByteReader::readUInt8() { std::uint8_t v; readRaw(&v, 1, "byte"); return v; }
std::int32_t ByteReader::readInt32() { std::int32_t v; readRaw(&v, 4, "int32"); return v; }
std::uint32_t ByteReader::readUInt32() { std::uint32_t v; readRaw(&v, 4, "uint32"); return v; }
std::int64_t ByteReader::readInt64() { std::int64_t v; readRaw(&v, 8, "int64"); return v; }
double ByteReader::readDouble() { double v; readRaw(&v, 8, "double"); return v; }

QByteArray ByteReader::readBytes(qsizetype n)
{
    need(n, "byte block");
    QByteArray out(m_data + m_pos, n);
    m_pos += n;
    return out;
}

QByteArray ByteReader::readBlock()
{
    const std::int32_t n = readInt32();
    if (n < 0)
        fail(QStringLiteral("negative length %1").arg(n));
    return readBytes(n);
}

QString ByteReader::readString() { return forms::fromCp1251(readBlock()); }

QString ByteReader::readFixedString(int n)
{
    // The whole field is consumed even when the text ends early, so the next read starts at the
    // right byte. A field without a NUL is text throughout.
    const QByteArray bytes = readBytes(n);
    const qsizetype end = bytes.indexOf('\0');
    return forms::fromCp1251(bytes.constData(), end < 0 ? bytes.size() : end);
}

int ByteReader::readCount(int elementSize, const char* what)
{
    const std::int32_t n = readInt32();
    if (n < 0)
        fail(QStringLiteral("negative %1 count %2").arg(QLatin1String(what)).arg(n));
    // Refuses a damaged count before the caller sizes anything by it: 3 elements of 16 bytes need
    // 48, which fails with 40 left. The count is widened before the multiplication.
    if (qsizetype(n) * elementSize > remaining())
        fail(QStringLiteral("%1 count %2 needs %3 bytes, %4 left")
                 .arg(QLatin1String(what)).arg(n).arg(qsizetype(n) * elementSize).arg(remaining()));
    return n;
}

} // namespace gis
