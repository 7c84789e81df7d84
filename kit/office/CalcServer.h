#pragma once
// A spreadsheet server object: the workbooks it opened and its current workbook (opened on the
// sheet the workbook opens on, stored by saveAs as an Excel 97 file). Rows and columns are
// 1-based. Every failing operation throws office::Error.
#include "kit/office/DocumentServer.h"
#include <QStringList>
#include <optional>

namespace office {

struct CellPosition {
    int row = 0;
    int column = 0;
    friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

class CalcServer : public DocumentServer {
public:
    // Search rules of replaceAll and find: case-sensitive plain text anywhere inside the text
    // of a text cell of the active sheet (numbers and formulas are not searched).
    // Replaces every occurrence; returns the number of cells changed.
    virtual int replaceAll(const QString& what, const QString& replacement) = 0;
    // The first cell holding the text, row by row from A1 (A1 included); none when absent.
    virtual std::optional<CellPosition> find(const QString& what) = 0;
    // Writes text as a text cell (never parsed as a number); false when the cell lies
    // outside the sheet.
    virtual bool setCellText(int row, int column, const QString& text) = 0;
    // Writes the texts as text cells down the column, the first into (row, column), in one
    // call; stops at the sheet's last row. Returns the number of cells written.
    virtual int setColumnTexts(int row, int column, const QStringList& texts) = 0;
    // The cell's shown text; empty outside the sheet.
    virtual QString cellText(int row, int column) = 0;
};

} // namespace office
