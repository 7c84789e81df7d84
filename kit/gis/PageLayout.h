#pragma once
// The paper a page is printed on: its size and unprintable margins in millimetres and the
// device resolution. Page coordinates are millimetres from the paper's top-left corner,
// x to the right, y up (every point on the paper has y <= 0). A device draws the printable
// area only: page point (x, y) goes to device pixel ((x - L) * dpiX / 25.4, (-y - T) * dpiY / 25.4).
// Shared by printing, the page view and the file exports.
#include "kit/gis/Geometry.h"
#include "kit/gis/ViewTransform.h"
#include <QRectF>
#include <QSizeF>

namespace gis {

struct PageLayout {
    static constexpr double MmPerInch = 25.4;
    // A4 as 4960 x 7016 pixels at 600 dpi: the paper used when there is no printer.
    static constexpr double DefaultPaperWidthMm = 4960 * MmPerInch / 600;
    static constexpr double DefaultPaperHeightMm = 7016 * MmPerInch / 600;
    static constexpr double DefaultDpi = 600;

    double paperWidthMm = DefaultPaperWidthMm;
    double paperHeightMm = DefaultPaperHeightMm;
    double marginLeftMm = 0;
    double marginTopMm = 0;
    double marginRightMm = 0;
    double marginBottomMm = 0;
    double dpiX = DefaultDpi;
    double dpiY = DefaultDpi;

    double printableWidthMm() const { return paperWidthMm - marginLeftMm - marginRightMm; }
    double printableHeightMm() const { return paperHeightMm - marginTopMm - marginBottomMm; }

    // The whole paper and its printable area in page coordinates.
    Box paperBox() const { return Box(0, -paperHeightMm, paperWidthMm, 0); }
    Box printableBox() const
    {
        return Box(marginLeftMm, -(paperHeightMm - marginBottomMm), paperWidthMm - marginRightMm, -marginTopMm);
    }

    // The printable area in device pixels, origin at its top-left corner.
    QSizeF printableSizePx() const
    {
        return {printableWidthMm() * dpiX / MmPerInch, printableHeightMm() * dpiY / MmPerInch};
    }
    QRectF printableRectPx() const { return QRectF(QPointF(0, 0), printableSizePx()); }

    // Page millimetres to device pixels of the printable area.
    ViewTransform deviceTransform() const
    {
        return ViewTransform::withScales(marginLeftMm, -marginTopMm, dpiX / MmPerInch, dpiY / MmPerInch);
    }

    friend bool operator==(const PageLayout&, const PageLayout&) = default;
};

} // namespace gis
