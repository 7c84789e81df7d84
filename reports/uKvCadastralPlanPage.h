#pragma once
// Lays the cadastral drawing out on the page of a page view: the map viewport inside the
// ruler frame, the title, the header box with the block's number, the corner squares, the
// column and row bands with their ticks and labels, and the scale text. Every object goes
// onto the page layer and into the page scene, in this order.
#include "reports/uKvCadastralPlanGrid.h"
#include <QString>

class TKvEzVisualScene;

namespace gis {
class PreviewBox;
class TrueTypeText;
}

struct TKvCadastralPage {
    static const QString TitleText;   // the drawing's title
    static const QString HeaderBlock; // "Кадастровый квартал №"
    static const QString HeaderChange;
    static const QString FontName;    // "Times New Roman"
    // Scene names.
    static const QString PreviewName; // "PREVIEW"
    static const QString TitleName;   // "TITLE": the title and the scale text
    static const QString HeaderName;  // "HEADER"

    // A page text in the drawing's font, its top-left corner at TopLeft.
    static gis::TrueTypeText Text(const gis::Point& TopLeft, const QString& Value, bool Bold);

    // Adds the page. Grid: the block grid, none without a block; BlockName: the block's
    // number, empty without a block; MapSlot: the page view's slot of the report's map.
    static void Build(gis::PreviewBox& Box, TKvEzVisualScene& Scene, const TKvCadastralPlanLayout& Layout,
        const TKvBlockGrid* Grid, const QString& BlockName, int MapSlot = 0);
};
