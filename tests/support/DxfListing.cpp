#include "tests/support/DxfListing.h"
#include "tests/support/RunTool.h"
#include <QProcess>
#include <QRegularExpression>
#include <stdexcept>

namespace dxflisting {

QString run(const QString& program, const QStringList& arguments) { return testsupport::runTool(program, arguments); }

std::vector<Feature> readDxf(const QString& path)
{
    const QString listing = run(QStringLiteral("ogrinfo"), {QStringLiteral("-al"), path});
    std::vector<Feature> features;
    const QStringList blocks = listing.split(QRegularExpression(QStringLiteral("\\nOGRFeature\\(entities\\):\\d+\\n")));
    for (qsizetype b = 1; b < blocks.size(); ++b) {
        Feature f;
        const QString& block = blocks[b];
        static const QRegularExpression field(QStringLiteral("^  (\\w+) \\((\\w+)\\) = (.*)$"), QRegularExpression::MultilineOption);
        for (auto it = field.globalMatch(block); it.hasNext();) {
            const auto m = it.next();
            if (m.captured(1) == u"Layer")
                f.layer = m.captured(3);
            else if (m.captured(1) == u"SubClasses")
                f.subclasses = m.captured(3);
        }
        // A text may run over several lines: up to the style line.
        const qsizetype textAt = block.indexOf(QStringLiteral("  Text (String) = "));
        if (textAt >= 0) {
            const qsizetype start = textAt + 18, end = block.indexOf(QStringLiteral("\n  Style = "), start);
            f.text = block.mid(start, end < 0 ? -1 : end - start);
        }
        // LABEL(..., a:<degrees>, s:<size>g, ...) after the text's own quoted string.
        const qsizetype styleAt = block.indexOf(QStringLiteral("\n  Style = LABEL("));
        if (styleAt >= 0) {
            const QString style = block.mid(styleAt, block.indexOf(u'\n', styleAt + 1) - styleAt);
            const qsizetype tail = style.lastIndexOf(u'"');
            static const QRegularExpression angle(QStringLiteral(",a:(-?[0-9.]+)")), size(QStringLiteral(",s:([0-9.]+)g"));
            if (const auto a = angle.match(style, tail); a.hasMatch())
                f.textAngle = a.captured(1).toDouble();
            if (const auto sz = size.match(style, tail); sz.hasMatch())
                f.textHeight = sz.captured(1).toDouble();
        }
        static const QRegularExpression geometry(QStringLiteral("^  (POINT|LINESTRING|POLYGON)( Z)? \\(+([^)]*)\\)"),
            QRegularExpression::MultilineOption);
        const auto g = geometry.match(block);
        if (g.hasMatch()) {
            const int dims = g.captured(2).isEmpty() ? 2 : 3;
            for (const QString& vertex : g.captured(3).split(u',')) {
                const QStringList xyz = vertex.trimmed().split(u' ');
                if (xyz.size() >= dims)
                    f.points.push_back({xyz[0].toDouble(), xyz[1].toDouble()});
            }
        }
        features.push_back(f);
    }
    return features;
}

} // namespace dxflisting
