#pragma once
// Real office files for the tests: templates made and results read back through the
// office's command-line converter, which runs with its own profile (never the profile of
// the office the tests drive).
#include <QString>
#include <QStringList>
#include <vector>

namespace office::test {

// The folder whose "cli-profile" the converter uses; set once by the test environment.
void setConverterHome(const QString& folder);

// Converts each input into outputFolder; returns the output paths in input order.
// format: e.g. "doc:MS Word 97"; the output extension is the part before the colon.
QStringList convert(const QStringList& inputs, const QString& format, const QString& outputFolder);

// A flat text document: paragraphs (a paragraph "|a|b|" becomes a one-row table of the
// cells a and b, one starting with "<" is put in as the body's XML) and a page header text
// (none when empty).
QString flatTextDocument(const QStringList& paragraphs, const QString& header = QString());
// A flat spreadsheet: sheets of rows of cells; "=formula\tresult" is a formula with its text
// result, a cell of the form "#12.5" a number, anything else text.
QString flatSpreadsheet(const std::vector<std::vector<QStringList>>& sheets);

void writeUtf8(const QString& path, const QString& text);
QString readUtf8(const QString& path);

// Text of a word document: paragraphs as lines (body only), without the BOM.
QString documentText(const QString& docPath);
// Text of a document as laid out in pages, headers included (pages split by "\f").
QString documentPagesText(const QString& docPath);
int documentPageCount(const QString& docPath);
// One sheet (1-based) of a workbook as rows of cells; text cells come in double quotes.
std::vector<QStringList> workbookRows(const QString& xlsPath, int sheet = 1);

} // namespace office::test
