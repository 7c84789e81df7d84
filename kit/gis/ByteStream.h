#pragma once
// Little-endian byte streams of entities. Strings are int32 byte length + code page 1251
// bytes, no terminator. The reader checks every count and length against the bytes left and
// throws StreamError instead of reading past the end.
#include "kit/gis/Geometry.h"
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace gis {

class ByteWriter {
public:
    void writeUInt8(std::uint8_t v) { m_bytes.append(char(v)); }
    void writeInt32(std::int32_t v) { writeRaw(&v, 4); }
    void writeUInt32(std::uint32_t v) { writeRaw(&v, 4); }
    void writeInt64(std::int64_t v) { writeRaw(&v, 8); }
    void writeDouble(double v) { writeRaw(&v, 8); }
    void writePoint(const Point& p) { writeDouble(p.x); writeDouble(p.y); }
    // x1, y1, x2, y2.
    void writeBox(const Box& b) { writeDouble(b.x1); writeDouble(b.y1); writeDouble(b.x2); writeDouble(b.y2); }
    void writeBytes(const QByteArray& bytes) { m_bytes.append(bytes); }
    // int32 length + bytes.
    void writeBlock(const QByteArray& bytes);
    // int32 length + code page 1251 bytes; a character the code page cannot hold throws.
    void writeString(const QString& text);
    // Exactly n bytes: the text in code page 1251, NUL-padded; longer texts throw.
    void writeFixedString(const QString& text, int n);

    const QByteArray& bytes() const { return m_bytes; }
    QByteArray take() { return std::move(m_bytes); }
    qsizetype size() const { return m_bytes.size(); }

private:
    // The kit runs on little-endian machines only; static_assert in ByteStream.cpp.
    void writeRaw(const void* p, int n) { m_bytes.append(static_cast<const char*>(p), n); }
    QByteArray m_bytes;
};

class ByteReader {
public:
    ByteReader(const char* data, qsizetype size, int depth = 0) : m_data(data), m_size(size), m_depth(depth) {}
    explicit ByteReader(const QByteArray& bytes, int depth = 0) : ByteReader(bytes.constData(), bytes.size(), depth) {}

    std::uint8_t readUInt8();
    std::int32_t readInt32();
    std::uint32_t readUInt32();
    std::int64_t readInt64();
    double readDouble();
    Point readPoint() { const double x = readDouble(); return {x, readDouble()}; }
    Box readBox()
    {
        const double x1 = readDouble(), y1 = readDouble(), x2 = readDouble(), y2 = readDouble();
        return Box(x1, y1, x2, y2);
    }
    QByteArray readBytes(qsizetype n);
    QByteArray readBlock();
    QString readString();
    QString readFixedString(int n);
    // A count of elements of elementSize bytes each, checked against the bytes left.
    int readCount(int elementSize, const char* what);

    qsizetype position() const { return m_pos; }
    qsizetype remaining() const { return m_size - m_pos; }
    bool atEnd() const { return m_pos >= m_size; }
    // Nesting depth of group members being read; readers of nested entities pass depth + 1.
    int depth() const { return m_depth; }

    [[noreturn]] void fail(const QString& what) const;

private:
    void need(qsizetype n, const char* what) const;
    void readRaw(void* p, qsizetype n, const char* what);

    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

} // namespace gis
