#pragma once
// The geometry of the cadastral drawing's page: the 10 x 10 lettered grid of the lot's
// cadastral block, the map <-> page transform centred on the lot, the places of the title,
// header box, ruler frame, map viewport and scale text, and the divisions of the ruler bands.
// Page millimetres on the printer's paper, origin at its top-left corner, y up; map metres,
// x east, y north.
#include "kit/gis/Geometry.h"
#include "kit/gis/PageLayout.h"
#include <QChar>
#include <QString>
#include <array>
#include <vector>

// One column or row of the block grid. A column starts at its west edge, a row at its north
// edge; Size is its width or height in map metres.
struct TKvGridCell {
    double Start = 0;
    double Size = 0;
    QChar Label;
};

struct TKvBlockGrid {
    static constexpr int Cells = 10;
    // Column letters west to east, row digits north to south.
    static const QString ColumnLetters; // "АБВГДЕЖИКЛ"
    static const QString RowDigits;     // "0123456789"

    // Columns lettered west to east, rows numbered north to south from the block's extent.
    static TKvBlockGrid FromExtent(const gis::Box& Extent);

    std::array<TKvGridCell, Cells> Columns;
    std::array<TKvGridCell, Cells> Rows;
};

// Ticks and labels of one ruler band, along the band's axis: page x for the column bands,
// page y for the row bands.
struct TKvBandDivisions {
    struct TLabel {
        QChar Label;
        // The cell's page span clipped to the band, From < To along the band.
        double From = 0;
        double To = 0;
    };
    std::vector<double> Ticks;
    std::vector<TLabel> Labels;
};

// The page of the drawing: paper, scale and the lot's centre fix every place on it.
class TKvCadastralPlanLayout {
public:
    // Layout constants in millimetres.
    static constexpr double TitleBand = 10;
    static constexpr double HeaderHeight = 15;
    static constexpr double RulerBand = 10;
    static constexpr double ScaleBand = 10;
    static constexpr double SideGap = 1;
    // A label needs a division longer than this.
    static constexpr double MinLabelSpan = 10;
    static constexpr double LinePenScale = 0.1;
    static constexpr double TextHeight = 6;

    TKvCadastralPlanLayout(const gis::PageLayout& Page, double Scale, const gis::Point& LotCentre);

    const gis::PageLayout& Page() const { return FPage; }
    double Scale() const { return FScale; }
    // Page millimetres per map metre.
    double K() const { return 1000 / FScale; }

    gis::Point PageOfMap(const gis::Point& Map) const;
    gis::Point MapOfPage(const gis::Point& Page) const;

    // The frame's inside, which the map viewport fills.
    gis::Box ViewportBox() const;
    // The map window the viewport shows: its top-left corner is the map point of the
    // viewport's top-left corner.
    gis::Box MapWindow() const;
    gis::Point TitleTopLeft() const;
    gis::Point HeaderTopLeft() const;
    gis::Point HeaderBottomRight() const;
    double HeaderFirstColumnWidth() const;
    double HeaderSecondColumnWidth() const;
    // Upper-left corners of the four 10 x 10 corner squares: top left, top right, bottom left,
    // bottom right.
    std::array<gis::Point, 4> CornerSquares() const;
    // The upper edges of the top and bottom column bands.
    double TopBandY() const;
    double BottomBandY() const;
    // The left edges of the left and right row bands.
    double LeftBandX() const;
    double RightBandX() const;
    // The bands' spans: columns along page x, rows along page y (Low < High).
    double ColumnBandFrom() const;
    double ColumnBandTo() const;
    double RowBandLow() const;
    double RowBandHigh() const;
    // The top edge of the scale text.
    double ScaleTextTop() const;
    // Left edge of a text of width W centred in the printable width.
    double CentredLeft(double W) const;

    // Ticks and letters of a column band; none without a grid.
    TKvBandDivisions ColumnDivisions(const TKvBlockGrid* Grid) const;
    // Ticks and digits of a row band; page y, north (higher) first.
    TKvBandDivisions RowDivisions(const TKvBlockGrid* Grid) const;

private:
    gis::PageLayout FPage;
    double FScale;
    gis::Point FCentre;
};

// "Масштаб 1:" and the scale rounded to the nearest whole number, halves to even.
QString CadastralScaleText(double Scale);
