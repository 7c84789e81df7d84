#pragma once
// Drawing helpers shared by the entity kinds: pens and brushes for a transform, contours
// and text blocks through a DrawContext.
#include "kit/gis/DrawContext.h"
#include "kit/gis/FontTool.h"
#include "kit/gis/Style.h"
#include "kit/gis/Vector.h"
#include <QBrush>
#include <QPen>
#include <QStringList>
#include <QTransform>

namespace gis {

// The pen width is the pen scale through the transform, never below one device pixel.
QPen qtPen(const Pen& pen, const ViewTransform& transform);
QBrush qtBrush(const Brush& brush);

// Transforms n points into out (resized to n).
void toDevice(const ViewTransform& t, const Point* pts, int n, QPolygonF& out);

// Draws the contours given by points and a parts list with the painter's current pen and
// brush: closed contours as one even-odd area, open ones as strokes.
void drawContours(const DrawContext& ctx, const Vector& points, const Parts& parts, bool closed);

// Text block lines: breaks are CR LF, lone CR or lone LF; a trailing break adds no line.
QStringList splitTextLines(const QString& text);

// Metrics of a text block, for a font height of 1 entity unit.
struct TextBlockMetrics {
    std::vector<double> lineWidths;
    double width = 0;        // widest line
    double lineSpacing = 0;  // line pitch
    double ascent = 0;
    double height() const { return lineSpacing * double(lineWidths.size()); }
};
TextBlockMetrics measureTextBlock(const FontTool& font, const QStringList& lines);
// The widest run that fits each line into width (entity units at the given height),
// breaking at blanks; a word longer than the width stays whole.
QStringList wrapTextLines(const FontTool& font, double height, const QStringList& lines, double width);

// A paint engine that records text runs as they are (metafiles) rather than drawing glyphs:
// the kit's text drawing hands it each line instead of having the painter shape it.
class TextRunEngine {
public:
    virtual ~TextRunEngine() = default;
    // baselineStart in the coordinates that transform takes to the painter's device, the
    // font's pixel size in them too; the engine reads the painter's clip itself (the
    // painter's state may not have reached it yet).
    virtual void drawTextRun(const QTransform& transform, const QPointF& baselineStart, const QString& text, const QFont& font,
        const QColor& colour) = 0;
};

// Draws lines as a block whose top-left corner is topLeft, rotated by angle (radians,
// counter-clockwise) about it, at the font's colour and style with em size height.
// xOffsets (per line, entity units, may be empty) shift lines right inside the block.
void drawTextBlock(const DrawContext& ctx, const Point& topLeft, double angle, const FontTool& font, double height,
    const QStringList& lines, const std::vector<double>& xOffsets = {});

} // namespace gis
