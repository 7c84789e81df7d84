/*
 * Reads parcels from a text file and, when more are wanted than it holds, repeats the whole set in
 * shifted tiles. readFile checks each line against the state built so far and throws at the first
 * mismatch, so no partial result gets out. readParcels relies on what it guarantees: at least one
 * parcel, each with an outline first.
 */
#include "tools/demo-town/RealParcels.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <cmath>
#include <stdexcept>

namespace demotown {

namespace {

[[noreturn]] void fail(const QString& path, qint64 line, const char* what)
{
    throw std::runtime_error(QStringLiteral("%1, строка %2: %3").arg(path).arg(line).arg(QString::fromUtf8(what)).toStdString());
}

std::vector<std::vector<Ring>> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error(QStringLiteral("не удалось прочитать %1").arg(path).toStdString());
    std::vector<std::vector<Ring>> parcels;
    QByteArray lastId;
    qint64 number = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        ++number;
        // The header is skipped unread. Blank lines are skipped but counted, so an error names the
        // line as an editor shows it.
        if (number == 1 || line.isEmpty())
            continue;
        const QList<QByteArray> f = line.split(';');
        if (f.size() != 5)
            fail(path, number, "нужно пять полей");
        bool ok[4] = {};
        const int ring = f[1].toInt(&ok[0]);
        const int vertex = f[2].toInt(&ok[1]);
        const double x = f[3].toDouble(&ok[2]);
        const double y = f[4].toDouble(&ok[3]);
        // The text forms of infinity and NaN convert without error, so finiteness is tested
        // separately.
        if (!(ok[0] && ok[1] && ok[2] && ok[3]) || !std::isfinite(x) || !std::isfinite(y) || ring < 0 || vertex < 0)
            fail(path, number, "неверное число");
        // Only the previous line's id is compared: a parcel's lines must be contiguous, and an id
        // that returns later starts another parcel.
        if (f[0] != lastId) {
            if (ring != 0 || vertex != 0)
                fail(path, number, "участок должен начинаться с вершины 0 контура 0");
            parcels.emplace_back();
            lastId = f[0];
        }
        std::vector<Ring>& rings = parcels.back();
        // An index equal to the ring count opens the next ring, and one less continues the current
        // ring. After ring 0, a line may carry 0 or 1, but 2 is refused.
        if (ring == int(rings.size()))
            rings.emplace_back();
        else if (ring != int(rings.size()) - 1)
            fail(path, number, "контуры участка не по порядку");
        if (vertex != int(rings.back().size()))
            fail(path, number, "вершины контура не по порядку");
        rings.back().push_back({x, y});
    }
    // A ring's end shows only when the next one starts or the file ends, so its size is checked
    // after reading.
    for (const std::vector<Ring>& rings : parcels)
        for (const Ring& r : rings)
            if (r.size() < 3)
                throw std::runtime_error(QStringLiteral("%1: контур меньше чем из трёх вершин").arg(path).toStdString());
    if (parcels.empty())
        throw std::runtime_error(QStringLiteral("%1: нет участков").arg(path).toStdString());
    return parcels;
}

} // namespace

std::vector<std::vector<Ring>> readParcels(const QString& path, std::optional<int> count)
{
    const QFileInfo info(path);
    const QString file = info.isDir() ? QDir(path).filePath(QStringLiteral("parcels.csv")) : path;
    std::vector<std::vector<Ring>> parcels = readFile(file);
    if (!count)
        return parcels;
    if (*count < 0)
        throw std::runtime_error("число участков не может быть отрицательным");
    if (std::size_t(*count) <= parcels.size()) {
        parcels.resize(std::size_t(*count));
        return parcels;
    }
    // Tiles of the whole set, a street's width apart, in a square around the set's place.
    std::vector<Ring> outlines;
    for (const auto& p : parcels)
        outlines.push_back(p.front());
    const Box b = boundingBox(outlines);
    const double w = b.x2 - b.x1 + 60;
    const double h = b.y2 - b.y1 + 60;
    // Rounded up: 250 parcels from a file of 100 need 3 tiles, laid out 2 across and 2 down. The
    // loop below returns halfway through the third.
    const std::size_t tiles = (std::size_t(*count) + parcels.size() - 1) / parcels.size();
    const int across = int(std::ceil(std::sqrt(double(tiles))));
    const int down = int((tiles + std::size_t(across) - 1) / std::size_t(across));
    std::vector<std::vector<Ring>> out;
    out.reserve(std::size_t(*count));
    for (std::size_t t = 0; t < tiles; ++t) {
        // Tiles fill from the north-west, row by row. With 2 across, dx is -w / 2 and then w / 2,
        // so the tiling stays centred although no tile lies exactly on the original place.
        const double dx = (int(t) % across - (across - 1) / 2.0) * w;
        const double dy = ((down - 1) / 2.0 - int(t) / across) * h;
        for (const auto& p : parcels) {
            if (out.size() == std::size_t(*count))
                return out;
            std::vector<Ring> moved = p;
            // Half a tile's width can hold fractions of a centimetre, so the shifted points are
            // rounded again.
            for (Ring& r : moved)
                for (Point& q : r)
                    q = roundedToCentimetres({q.x + dx, q.y + dy});
            out.push_back(std::move(moved));
        }
    }
    return out;
}

} // namespace demotown
