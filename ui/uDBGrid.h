#pragma once
// The program's data-aware grid: the form layer's grid with the names the program's windows
// use for its word-wrapped titles, per-cell colours and record-moving wheel. The grid is
// always used with its row-indicator column shown.
#include "kit/forms/widgets/DBGrid.h"
#include <QColor>
#include <functional>

class TsxDBGrid;

// Called for every data cell before it is drawn, with the cell's current colours; whatever
// the callback leaves in Background and FontColor is used for that cell.
using TGetCellColorsEvent = std::function<void(TsxDBGrid& Sender, const forms::Field& Field, QColor& Background,
    QColor& FontColor, const forms::DBGrid::CellState& State)>;

class TsxDBGrid : public forms::DBGrid {
    Q_OBJECT
    Q_PROPERTY(bool Multyline READ Multyline WRITE SetMultyline)
    Q_PROPERTY(int CaptionLineCount READ CaptionLineCount WRITE SetCaptionLineCount)
public:
    // Multyline off, one caption line.
    explicit TsxDBGrid(QWidget* Owner = nullptr);

    // With Multyline the title row is CaptionLineCount default rows high.
    bool Multyline() const { return multiLine(); }
    void SetMultyline(bool Value) { setMultiLine(Value); }
    // 1 draws titles on one line, cut at the cell's edge; any other count word-wraps them.
    int CaptionLineCount() const { return captionLineCount(); }
    void SetCaptionLineCount(int Value) { setCaptionLineCount(Value); }

    TGetCellColorsEvent OnCellColors;
    // The grid's wheel event (onMouseWheel) runs before the wheel moves the data set's
    // current record, and can take the wheel first.
};
