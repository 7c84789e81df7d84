#pragma once
// The point list as clipboard text, and the point commands of the main window that use it:
// copying the point table to the clipboard, pasting coordinates from it, and the decimal mark
// typed into the point grid. Shown X is the northing (a map vector's y), shown Y the easting.
//
// Clipboard text: one line per point, "northing TAB easting CR LF", each number "%8.2f" with
// the locale's decimal separator and without the leading blanks of the width.
#include <QChar>
#include <QString>
#include <functional>
#include <vector>

class TKvPointSetController;

namespace forms {
class DataSet;
}

namespace gis {
class Vector;
}

// One point as read from text, in shown axes, not yet rounded.
struct TKvTextPoint {
    double X = 0; // northing
    double Y = 0; // easting
};

// The points read from pasted text up to its first bad line.
struct TKvPointsText {
    std::vector<TKvTextPoint> Points;
    // A line was bad (or a value was no number) and the text after it was dropped.
    bool BadFormat = false;
};

// The clipboard text of a map vector (easting, northing), northing first on every line.
QString KvPointsClipboardText(const gis::Vector& Points);

// Reads pasted text: the decimal mark that is not the locale's becomes the locale's, lines
// split at CR LF, CR or LF, blanks removed. A value ends at any character up to U+0020 or
// ';'; an empty line is skipped; a line beginning with such a character, or whose first or
// second value is no number, is bad; a line with one value adds nothing; values after the
// second are ignored.
TKvPointsText KvReadPointsText(const QString& Text);

// Appends each point at the end of the point table, X and Y rounded to 2 decimals, and posts
// it. False when a row could not be appended or posted: the rows before it stay, the failed
// one is cancelled and no later point is tried.
bool KvAppendPoints(forms::DataSet& PointSet, const std::vector<TKvTextPoint>& Points);

// Puts text on the system clipboard; false when the clipboard does not hold it afterwards.
bool KvSetClipboardText(const QString& Text);
using TKvClipboardWriter = std::function<bool(const QString& Text)>;

// Copy command: the table's rows as clipboard text. Throws forms::Error "Нет точек для
// копирования!" for an empty table; a failed write shows "Не удалось скопировать данные!".
void KvCopyPoints(const TKvPointSetController& Controller, const TKvClipboardWriter& Write = KvSetClipboardText);

// Paste command: appends the clipboard's points to the point table. A clipboard without text
// shows "Невозможно интерпретировать информацию!"; a bad line (or a row that cannot be
// posted) stops the paste with "Неправильный формат! Часть точек не будет вставлена!", the
// rows appended before it kept.
void KvPastePoints(forms::DataSet& PointSet);
// The same for a given text (the clipboard's, already read).
void KvPastePointsText(forms::DataSet& PointSet, const QString& Text);

// A character typed into the point grid: ',' and '.' both become the locale's decimal
// separator; any other character stays.
QChar KvPointEntryChar(QChar Typed);
