// The spreadsheet over LibreOffice Calc.
#include "kit/office/UnoDocuments.h"
#include "kit/office/UnoServers.h"
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/sheet/XCellAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/XSearchDescriptor.hpp>
#include <com/sun/star/util/XSearchable.hpp>
#include <algorithm>
#include <vector>

namespace office::uno {

namespace {

using css::sheet::XSpreadsheet;
using css::table::XCell;

// A cell found by a search, with the text read at that time, so callers need not ask the office
// for it again.
struct TextCell {
    Reference<XCell> cell;
    int row = 0;    // 0-based
    int column = 0; // 0-based
    QString text;
};

QString cellString(const Reference<XCell>& cell)
{
    return toQString(Reference<css::text::XText>(cell, UNO_QUERY_THROW)->getString());
}

void setCellString(const Reference<XCell>& cell, const QString& text)
{
    // Through XText the content is stored as text, never interpreted as a number.
    Reference<css::text::XText>(cell, UNO_QUERY_THROW)->setString(toOUString(text));
}

class UnoCalcServer final : public UnoDocumentServer<CalcServer> {
public:
    explicit UnoCalcServer(Reference<css::frame::XDesktop2> desktop)
        : UnoDocumentServer(UnoDocuments(
              std::move(desktop), "MS Excel 97",
              [](const Reference<css::frame::XModel>& model) {
                  // True only for a model that offers the spreadsheet interface, which tells
                  // workbooks from text documents.
                  return Reference<css::sheet::XSpreadsheetDocument>(model, UNO_QUERY).is();
              },
              QStringLiteral("книгой электронной таблицы")))
    {
    }

    // Returns the number of changed cells, not of occurrences: one cell holding "[NAME] [NAME]"
    // counts as 1. An empty search text changes nothing, since it would match everywhere.
    int replaceAll(const QString& what, const QString& replacement) override
    {
        return guarded(QStringLiteral("Невозможно заменить текст в таблице"), [&] {
            if (what.isEmpty())
                return 0;
            int count = 0;
            // The matches are collected before the first write, so the edits cannot disturb the
            // enumeration, and a replacement that contains the search text is not processed again.
            for (TextCell& cell : textCellsHolding(what)) {
                setCellString(cell.cell, cell.text.replace(what, replacement));
                ++count;
            }
            return count;
        });
    }

    // Gives the topmost match, and the leftmost within that row; nothing for an empty search text
    // or no match.
    std::optional<CellPosition> find(const QString& what) override
    {
        return guarded(QStringLiteral("Невозможно найти текст в таблице"), [&]() -> std::optional<CellPosition> {
            if (what.isEmpty())
                return std::nullopt;
            std::optional<CellPosition> first;
            for (const TextCell& cell : textCellsHolding(what)) {
                // The order of the enumeration is not relied on, so positions are compared. If row
                // 5 column 2 comes first and row 3 column 7 later, the latter wins.
                const CellPosition position{cell.row + 1, cell.column + 1};
                if (!first || position.row < first->row
                    || (position.row == first->row && position.column < first->column))
                    first = position;
            }
            return first;
        });
    }

    bool setCellText(int row, int column, const QString& text) override
    {
        return guarded(QStringLiteral("Невозможно записать ячейку таблицы"), [&] {
            const Reference<XSpreadsheet> sheet = activeSheet();
            if (!insideSheet(sheet, row, column))
                return false;
            // The office takes column before row and counts from 0: row 5, column 2 becomes
            // getCellByPosition(1, 4).
            setCellString(sheet->getCellByPosition(column - 1, row - 1), text);
            return true;
        });
    }

    int setColumnTexts(int row, int column, const QStringList& texts) override
    {
        return guarded(QStringLiteral("Невозможно записать ячейки таблицы"), [&] {
            const Reference<XSpreadsheet> sheet = activeSheet();
            if (texts.isEmpty() || !insideSheet(sheet, row, column))
                return 0;
            Reference<css::table::XColumnRowRange> ranges(sheet, UNO_QUERY_THROW);
            const int rows = int(std::min<qsizetype>(texts.size(), ranges->getRows()->getCount() - row + 1));
            // One call for the whole column: strings of a data array are stored as text.
            Sequence<Sequence<Any>> data(rows);
            Sequence<Any>* each = data.getArray();
            for (int i = 0; i < rows; ++i) {
                Sequence<Any> cell(1);
                cell.getArray()[0] <<= toOUString(texts.at(i));
                each[i] = cell;
            }
            Reference<css::sheet::XCellRangeData> range(
                sheet->getCellRangeByPosition(column - 1, row - 1, column - 1, row - 1 + rows - 1), UNO_QUERY_THROW);
            range->setDataArray(data);
            return rows;
        });
    }

    QString cellText(int row, int column) override
    {
        return guarded(QStringLiteral("Невозможно прочитать ячейку таблицы"), [&] {
            const Reference<XSpreadsheet> sheet = activeSheet();
            // A position outside the sheet reads as an empty string, the same as an empty cell.
            if (!insideSheet(sheet, row, column))
                return QString();
            return cellString(sheet->getCellByPosition(column - 1, row - 1));
        });
    }

private:
    Reference<XSpreadsheet> activeSheet() const
    {
        const Reference<css::frame::XModel> model = m_documents.current();
        // Queried without throwing, because a model may have no controller or one without a sheet
        // view; then the first sheet is used instead.
        Reference<css::sheet::XSpreadsheetView> view(model->getCurrentController(), UNO_QUERY);
        if (view.is()) {
            Reference<XSpreadsheet> sheet = view->getActiveSheet();
            if (sheet.is())
                return sheet;
        }
        Reference<css::sheet::XSpreadsheetDocument> document(model, UNO_QUERY_THROW);
        Reference<css::container::XIndexAccess> sheets(document->getSheets(), UNO_QUERY_THROW);
        if (sheets->getCount() == 0)
            throw office::Error(QStringLiteral("В книге нет листов"));
        return Reference<XSpreadsheet>(sheets->getByIndex(0), UNO_QUERY_THROW);
    }

    // Must run before getCellByPosition(), which throws for a position out of range. The upper
    // limits are inclusive: on a sheet of 1000 rows, row 1000 is inside and becomes index 999.
    static bool insideSheet(const Reference<XSpreadsheet>& sheet, int row, int column)
    {
        if (row < 1 || column < 1)
            return false;
        Reference<css::table::XColumnRowRange> range(sheet, UNO_QUERY_THROW);
        return row <= range->getRows()->getCount() && column <= range->getColumns()->getCount();
    }

    // The text cells of the active sheet whose text holds `what`, in no set order. The office
    // searches the cells' values; only the few cells it finds are read, so the cost does not
    // grow with the cells already filled.
    std::vector<TextCell> textCellsHolding(const QString& what) const
    {
        std::vector<TextCell> result;
        const Reference<XSpreadsheet> sheet = activeSheet();
        Reference<css::util::XSearchable> searchable(sheet, UNO_QUERY_THROW);
        Reference<css::util::XSearchDescriptor> descriptor = searchable->createSearchDescriptor();
        descriptor->setSearchString(toOUString(what));
        Reference<css::beans::XPropertySet> options(descriptor, UNO_QUERY_THROW);
        const Reference<css::beans::XPropertySetInfo> known = options->getPropertySetInfo();
        const auto set = [&](const char* name, const Any& value) {
            const rtl::OUString key = rtl::OUString::createFromAscii(name);
            if (known.is() && known->hasPropertyByName(key))
                options->setPropertyValue(key, value);
        };
        set("SearchCaseSensitive", Any(true));
        set("SearchRegularExpression", Any(false));
        set("SearchWildcard", Any(false));
        set("SearchSimilarity", Any(false));
        set("SearchWords", Any(false)); // part of a cell
        set("SearchType", Any(sal_Int16(1))); // values: a text cell's value is its text
        Reference<css::sheet::XSheetCellRanges> found(searchable->findAll(descriptor), UNO_QUERY);
        if (!found.is())
            return result;
        const Sequence<css::table::CellRangeAddress> blocks = found->getRangeAddresses();
        for (const css::table::CellRangeAddress& block : blocks)
            for (sal_Int32 row = block.StartRow; row <= block.EndRow; ++row)
                for (sal_Int32 column = block.StartColumn; column <= block.EndColumn; ++column) {
                    Reference<XCell> cell = sheet->getCellByPosition(column, row);
                    if (cell->getType() != css::table::CellContentType_TEXT)
                        continue;
                    QString text = cellString(cell);
                    if (text.contains(what, Qt::CaseSensitive))
                        result.push_back({cell, int(row), int(column), std::move(text)});
                }
        return result;
    }
};

} // namespace

std::unique_ptr<CalcServer> makeCalcServer(Reference<css::frame::XDesktop2> desktop)
{
    return std::make_unique<UnoCalcServer>(std::move(desktop));
}

} // namespace office::uno
