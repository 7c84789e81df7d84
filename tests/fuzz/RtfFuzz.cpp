// RTF from outside input (map objects, report files, templates): reading never crashes, hangs
// or reads out of bounds; what was read writes, reads and writes again to the same bytes;
// replacing and painting work on whatever was read.
#include "GisFuzzSupport.h"
#include "kit/rtf/Layout.h"
#include "kit/rtf/Rtf.h"
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    gisfuzz::ensureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QTextDocument doc;
    rtf::readRtf(input, &doc);
    const QByteArray once = rtf::writeRtf(doc);
    QTextDocument again;
    rtf::readRtf(once, &again);
    if (rtf::writeRtf(again) != once)
        std::abort(); // the writer's output must read back to the same document

    rtf::replaceAll(again, QStringLiteral("[a]"), QStringLiteral("{\\[A]}\r\n"));
    if (again.characterCount() > 4000)
        return 0; // painting long texts adds time, not paths
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(2, 2);
    rtf::paint(painter, again, QRectF(1, 1, 30, 10));
    return 0;
}
