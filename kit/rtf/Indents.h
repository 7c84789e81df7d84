#pragma once
// Paragraph indents in the terms of the editor's ruler, in points: first is the absolute
// first-line indent, left the indent of the other lines relative to the first line, right the
// right indent. Documents are laid out at 96 dpi, so a point is 4/3 document units.
class QTextBlockFormat;

namespace rtf {

constexpr double unitsPerPoint = 4.0 / 3.0;

struct ParaIndents {
    double first = 0;
    double left = 0;
    double right = 0;
    bool operator==(const ParaIndents&) const = default;
};

ParaIndents fromBlockFormat(const QTextBlockFormat& format);
// Sets the three margins of format from the indents; the other properties stay.
void toBlockFormat(const ParaIndents& indents, QTextBlockFormat& format);

} // namespace rtf
