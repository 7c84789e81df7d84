#pragma once
// A spreadsheet server object: the workbooks it opened and its current workbook.
// Rows and columns are 1-based. Every failing operation throws office::Error.
#include <QString>
#include <optional>

namespace office {

struct CellPosition {
    int row = 0;
    int column = 0;
    friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

class CalcServer {
public:
    virtual ~CalcServer() = default;

    // Loads the workbook and makes it the current one; its active sheet is the sheet the
    // workbook opens on.
    virtual void open(const QString& path) = 0;
    // Stores the current workbook as an Excel 97 file under path, overwriting; it stays open
    // under the new name.
    virtual void saveAs(const QString& path) = 0;

    // Search rules of replaceAll and find: case-sensitive plain text anywhere inside the text
    // of a text cell of the active sheet (numbers and formulas are not searched).
    // Replaces every occurrence; returns the number of cells changed.
    virtual int replaceAll(const QString& what, const QString& replacement) = 0;
    // The first cell holding the text, row by row from A1 (A1 included); none when absent.
    virtual std::optional<CellPosition> find(const QString& what) = 0;
    // Writes text as a text cell (never parsed as a number); false when the cell lies
    // outside the sheet.
    virtual bool setCellText(int row, int column, const QString& text) = 0;
    // The cell's shown text; empty outside the sheet.
    virtual QString cellText(int row, int column) = 0;

    // The current workbook's window.
    virtual bool isVisible() = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void activate() = 0;

    // True while the office answers and the current workbook is not closed.
    virtual bool isAlive() noexcept = 0;
    // Closes without saving every workbook this server opened; the office keeps running.
    virtual void quit() noexcept = 0;
};

} // namespace office
