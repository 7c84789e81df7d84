// Pasted clipboard text from outside: read by the paste rules under either decimal separator
// and appended to a real point table. Every point read is finite, lands in the table rounded
// to 2 decimals, and the table's copy text reads back to the same rows.
#include "data/uKvDataSet.h"
#include "data/uKvPtSet.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/core/Numbers.h"
#include "kit/gis/Vector.h"
#include "ui/uKvPointClipboard.h"
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Coordinates whose copy text keeps every digit.
bool printable(double value) { return std::fabs(value) < 1e12; }

} // namespace

// The first byte chooses the separator (bit 0: ',' else '.') and the decoding of the rest
// (bit 1: code page 1251, else UTF-8).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t mode = data[0];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString text = (mode & 2) ? forms::fromCp1251(bytes) : QString::fromUtf8(bytes);
    forms::setDecimalSeparatorOverride(QLatin1Char((mode & 1) ? ',' : '.'));

    const TKvPointsText read = KvReadPointsText(text);
    TKvPointSetController controller;
    TKvDataSet table;
    table.SetController(&controller);
    table.open();
    require(KvAppendPoints(table, read.Points));
    require(controller.GetRecordCount() == int(read.Points.size()));

    bool allPrintable = true;
    for (int i = 0; i < int(read.Points.size()); ++i) {
        const TKvTextPoint& pasted = read.Points[std::size_t(i)];
        const TKvPoint& row = *controller.PointList().Items(i + 1);
        require(std::isfinite(pasted.X) && std::isfinite(pasted.Y));
        require(std::isfinite(row.X) && std::isfinite(row.Y));
        allPrintable = allPrintable && printable(row.X) && printable(row.Y);
        if (printable(pasted.X) && printable(pasted.Y))
            require(std::fabs(row.X - pasted.X) <= 0.006 && std::fabs(row.Y - pasted.Y) <= 0.006);
    }

    if (allPrintable) {
        const std::unique_ptr<gis::Vector> rows = controller.ToVector();
        const TKvPointsText again = KvReadPointsText(KvPointsClipboardText(*rows));
        require(!again.BadFormat);
        require(again.Points.size() == std::size_t(rows->count()));
        for (int i = 0; i < rows->count(); ++i) {
            require(again.Points[std::size_t(i)].X == rows->y(i));
            require(again.Points[std::size_t(i)].Y == rows->x(i));
        }
    }
    forms::setDecimalSeparatorOverride(std::nullopt);
    return 0;
}
