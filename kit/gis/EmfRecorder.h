#pragma once
// The calls of libEMF the metafile paint engine needs, behind an interface free of the
// Windows types of its headers (they live in EmfRecorder.cpp alone). Coordinates are device
// pixels of the page; colours are $00BBGGRR numbers.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

namespace gis {

class EmfRecorder {
public:
    EmfRecorder();
    ~EmfRecorder();
    EmfRecorder(const EmfRecorder&) = delete;
    EmfRecorder& operator=(const EmfRecorder&) = delete;

    // Starts a metafile at path (file system encoding) whose picture frame is widthMm x
    // heightMm and whose logical units are the pixels of a widthPx x heightPx device; false
    // when the file cannot be created.
    bool open(const QByteArray& path, double widthMm, double heightMm, int widthPx, int heightPx);
    bool isOpen() const;
    // Writes the metafile and closes the file; false when anything failed.
    bool close();

    // Pen styles as Qt numbers them (0 none, 1 solid, 2 dash, 3 dot, 4 dash-dot,
    // 5 dash-dot-dot); width in pixels (1 or less: one pixel).
    void setPen(int style, std::uint32_t colour, int width);
    // Brush styles as Qt numbers them (0 none, 1 solid, 9..14 hatches; other patterns fill solid).
    void setBrush(int style, std::uint32_t colour);
    void setFillEvenOdd(bool evenOdd);
    // Points as x, y pairs.
    void polyline(const std::int32_t* xy, int n);
    void polyPolygon(const std::int32_t* xy, const int* counts, int rings);
    void ellipse(int left, int top, int right, int bottom);
    // A font of em height pixels turned angleTenths tenths of a degree counter-clockwise.
    void setFont(const QString& family, int height, int angleTenths, int weight, bool italic, bool underline, bool strikeOut);
    // Text whose baseline starts at (x, y), in the given colour.
    void text(int x, int y, const QString& text, std::uint32_t colour);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace gis
