/*
 * Forwards the base grid's cell-colour callback to OnCellColors, which is read at each call and
 * may be assigned later.
 */
#include "ui/uDBGrid.h"

TsxDBGrid::TsxDBGrid(QWidget* Owner) : forms::DBGrid(Owner)
{
    setMultiLine(false);
    setCaptionLineCount(1);
    onCellColors = [this](const forms::Field& field, QColor& background, QColor& text, const CellState& state) {
        if (OnCellColors)
            OnCellColors(*this, field, background, text, state);
    };
}
